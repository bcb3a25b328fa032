#pragma once
// The FRIENDS tab: with a social account, the friends who play and the friend requests (accept,
// refuse, challenge), searchable by name; without one, the social login. Both offer the friend room
// buttons (HomeScene's PlayWithFriend and JoinRoomByCode). It shows only what the server returns,
// and keeps its list only while open. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "server/records/ServerRecords.h"
#include "shell/HomePanel.h"

namespace engine {
class Button;
class InputField;
class RectTransform;
}  // namespace engine

namespace Carrom {

class FriendCell;
class HomeController;
class LoginController;
class Placeholder;

class FriendsPanel : public engine::Component, public HomePanel {
public:
    static constexpr std::string_view kNoFriends = "You don't have any facebook friend.";
    static constexpr std::string_view kNoRequests = "You don't have any friend request.";
    static constexpr std::string_view kNoNetwork = "Please check your internet connection";

    HomeController* homeController = nullptr;
    LoginController* loginController = nullptr;
    std::optional<std::vector<Friend>> friends;
    bool isRequestInProgress = false;
    bool isChallenegeTabSelected = true;
    bool isShow = false;
    std::vector<FriendCell*> cells;
    engine::InputField* searchField = nullptr;
    engine::GameObject* listView = nullptr;
    engine::GameObject* loginView = nullptr;
    engine::Button* friendsTab = nullptr;
    engine::Button* requestsTab = nullptr;
    engine::Button* joinButton = nullptr;
    engine::RectTransform* listContent = nullptr;
    Placeholder* placeholder = nullptr;
    engine::GameObject* progressBar = nullptr;
    // The device's time for the rows' time-ago texts (milliseconds since 1970 UTC).
    std::function<std::int64_t()> nowMs;

    static FriendsPanel& Build(engine::Application& app, engine::GameObject& pages,
                               HomeController& controller, LoginController& loginController);

    void Show() override;
    void Dismiss() override;
    void SetData();
    void OnChallenageSelected(bool isManual);
    void OnRequestSelected();
    void OnSearchTextChanged();
    void OnWhatsappInvite();
    void CreateRoomClick();
    void JoinRoomClick();
    void LoginWithFacebook();
    void OnRequestAction(std::string_view isRequestAccepted, const Friend& friendData);
    void OnChallenge(const Friend& friendData);
    // The cards shown now, in order.
    std::vector<FriendCell*> ShownCells() const;

private:
    void SelectList(bool friendsList, bool clicks);
    void RequestFriendList();
    void SetFriendList(const std::optional<std::vector<Friend>>& list, bool isCallDirect);
    void OnAnswer(const std::string& action, int resultCode, const std::optional<std::string>& result);
};

}  // namespace Carrom
