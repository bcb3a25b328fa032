/*
 * Draws one row for a friend or a friend request and passes its button clicks to callbacks set by
 * the row's owner. Build creates every element once, including two views over the same row;
 * SetData fills them from a record and switches on the view that fits. SetData can run again with
 * another record, so it sets the toggles of the chosen view both ways. The click handlers hand
 * over the copy of the record that SetData stored, so SetData must run before a click carries a
 * real friend.
 */
#include "account/FriendCell.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/DateUtility.h"
#include "shell/HomeUi.h"

namespace Carrom {

using engine::Color;

// Integer division rounds down: 59 gives the fallback, 119 gives "1 min ago", 7200 gives "2 hour
// ago" and 90000 gives "1 day ago". A negative value, from a time ahead of the given clock, also
// ends in the fallback.
std::string FriendCell::TimeAgo(std::int64_t seconds, std::string_view fallback) {
    if (seconds < 60) return std::string(fallback);
    if (seconds < 3600) return std::to_string(seconds / 60) + " min ago";
    if (seconds < 86400) return std::to_string(seconds / 3600) + " hour ago";
    return std::to_string(seconds / 86400) + " day ago";
}

FriendCell& FriendCell::Build(engine::Application& app, engine::GameObject& list) {
    engine::Image& row = HomeUi::Panel(app, list, "FriendCell", {0, 0}, {0, 170});
    FriendCell& cell = row.gameObject().AddComponent<FriendCell>();
    engine::GameObject& o = row.gameObject();
    cell.picture =
        &HomeUi::Icon(app, o, "FriendPicture", "UISprite/Avatar/0", {0, 0.5f}, {20, 0}, {130, 130});
    cell.nameText = &HomeUi::Label(o, "FriendName", "", {0, 0}, {170, 22}, {480, 64}, 46);
    cell.nameText->alignment = engine::TextAnchor::MiddleLeft;
    cell.levelText = &HomeUi::Label(o, "FriendLevel", "", {0, 0}, {170, 92}, {200, 50}, 34, HomeUi::kGold);
    cell.levelText->alignment = engine::TextAnchor::MiddleLeft;

    cell.challengeView = &HomeUi::Page(o, "ChallengeView");
    cell.onlineDot =
        &HomeUi::Rect(*cell.challengeView, "OnlineDot", HomeUi::kGreen, {0, 0}, {380, 108}, {26, 26})
             .gameObject();
    cell.statusText =
        &HomeUi::Label(*cell.challengeView, "FriendStatus", "", {0, 0}, {414, 92}, {260, 56}, 32);
    cell.statusText->alignment = engine::TextAnchor::MiddleLeft;
    cell.challengeButton = &HomeUi::Button(app, *cell.challengeView, "ChallengeButton", "Challenge",
                                           {1, 0.5f}, {-20, 0}, {260, 110}, 40);
    // The lambda copies a pointer to the component, so the component has to live as long as its
    // buttons can be clicked.
    cell.challengeButton->onClick.AddListener([c = &cell] { c->OnChallenge(); });

    cell.requestView = &HomeUi::Page(o, "RequestView");
    cell.requestTimeText =
        &HomeUi::Label(*cell.requestView, "RequestTime", "", {0, 0}, {380, 92}, {280, 56}, 32);
    cell.requestTimeText->alignment = engine::TextAnchor::MiddleLeft;
    cell.acceptButton = &HomeUi::Button(app, *cell.requestView, "AcceptButton", "Accept", {1, 0.5f},
                                        {-150, 0}, {200, 110}, 38);
    cell.acceptButton->onClick.AddListener([c = &cell] { c->OnRequestAccept(); });
    cell.rejectButton = &HomeUi::Button(app, *cell.requestView, "RejectButton", "X", {1, 0.5f}, {-20, 0},
                                        {110, 110}, 44, Color::Rgb(0xd8, 0x6a, 0x5a));
    cell.rejectButton->onClick.AddListener([c = &cell] { c->OnRequestReject(); });
    // Pending takes the same place as the reject button, 20 in from the right edge, so SetData
    // shows one or the other.
    cell.pendingButton = &HomeUi::Button(app, *cell.requestView, "PendingButton", "Pending", {1, 0.5f},
                                         {-20, 0}, {240, 110}, 38, Color::Rgb(0x8a, 0x70, 0x5a));
    cell.pendingButton->interactable = false;
    return cell;
}

void FriendCell::SetData(const Friend& data, std::int64_t nowMs) {
    // Keep a copy: the click handlers run later, when the caller's record may be gone.
    friendData = data;
    nameText->text = HomeUi::PlainName(data.name, kNameCharacters);
    HomeUi::ShowUserPicture(app(), data.imageId, *picture);
    levelText->text = "Lv " + std::to_string(data.actualLevel);
    // A time that cannot be parsed gives the fallback, so the row still gets a text.
    const auto ago = [nowMs](const std::string& text, std::string_view fallback) {
        DateTime when;
        if (!DateUtility::ConvertToDateTime(text, DateUtility::kServerTimeFormat, when))
            return std::string(fallback);
        return TimeAgo(DateUtility::GetTimePassed(when, nowMs), fallback);
    };
    challengeView->SetActive(!data.isNewRequest);
    requestView->SetActive(data.isNewRequest);
    if (data.isNewRequest) {
        acceptButton->gameObject().SetActive(!data.isMyRequest);
        rejectButton->gameObject().SetActive(!data.isMyRequest);
        pendingButton->gameObject().SetActive(data.isMyRequest);
        requestTimeText->text = ago(data.requestTime, "Just Now");
        // The online dot and status text sit in the view just hidden, so they may keep old values.
        return;
    }
    onlineDot->SetActive(data.isOnline);
    statusText->text = data.isOnline ? "Online" : ago(data.lastSeenTime, "few second ago");
}

// Calling an empty std::function throws, so a row without a callback ignores the click.
void FriendCell::OnChallenge() {
    if (OnChallengeFriend) OnChallengeFriend(friendData);
}

void FriendCell::OnRequestAccept() {
    if (OnRequestAction) OnRequestAction("1", friendData);
}

void FriendCell::OnRequestReject() {
    if (OnRequestAction) OnRequestAction("0", friendData);
}

}  // namespace Carrom
