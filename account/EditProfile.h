#pragma once
// The profile editor: name (a social account's is the network's and cannot be changed), picture
// from the avatar grid, country and state from the server's lists, and a referral code (only while
// none has been used). It opens by itself with "Continue" for a new guest and from the profile with
// "Save". While it is open the session does not sync.
//
// Saving stores the choices at once and sends "updateUserProfile". Only an "OK" closes the editor
// (to the HOME tab); a refusal shows the server's message and a failed request says it failed, and
// both keep the editor open with what was typed. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "server/records/ServerRecords.h"
#include "shell/HomePanel.h"

namespace engine {
class Button;
class InputField;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;

class EditProfile : public engine::Component, public HomePanel {
public:
    static constexpr std::string_view kSaveFailed = "Your profile could not be saved. Please try again.";

    HomeController* homeController = nullptr;
    int selectedImageId = 0;
    std::string selectedCountryName, selectedStateName;
    std::string referralCode;
    CountryStateCityData countryStateCity;
    std::vector<std::string> countryEntries;  // as listed: priority countries first, then all
    std::vector<std::string> stateLists;
    size_t countryIndex = 0, stateIndex = 0;
    engine::InputField* nameField = nullptr;
    engine::InputField* referralField = nullptr;
    engine::Text* countryText = nullptr;
    engine::Text* stateText = nullptr;
    engine::GameObject* stateRow = nullptr;
    engine::RectTransform* avatarGrid = nullptr;
    std::vector<std::pair<int, engine::Button*>> avatarTiles;
    engine::Button* saveButton = nullptr;
    engine::GameObject* saveLoading = nullptr;
    bool isShow = false;

    static EditProfile& Build(engine::Application& app, engine::GameObject& popups,
                              HomeController& controller);

    void Show() override { Show(false); }
    void Show(bool isNewLogin);
    void Dismiss() override;
    void SaveProfile();
    void SaveUserData();
    // Moves the country or state selection by `step` entries (the lists' arrows).
    void SelectCountry(size_t index);
    void SelectState(size_t index);
    void SelectAvatar(int imageId);
    const std::string& SaveLabel() const;

    // The country list as the editor shows it: the countries with a priority by ascending priority,
    // then every country in the given order.
    static std::vector<std::string> CountryEntries(const std::vector<Country>& countries);

private:
    void FillStates();
    void FillAvatars();
    void OnAnswer(int resultCode, const std::optional<std::string>& result);
    std::string saveLabel_;
};

}  // namespace Carrom
