/*
 * Runs the store page as a loop of request, answer and redraw. Opening the page shows the last
 * known list at once and asks for a new one; buying and equipping send their own requests. All
 * three answers, and requests that could not be sent, end in OnAnswer, which clears the matching
 * in-progress flag, replaces strikerProducts on success and refills the cards. The cards are a
 * pool that grows to the longest list seen and is reused from then on.
 */
#include "rewards/StrikerStore.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "rewards/StrikerCell.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/Utility.h"
#include "shell/AudioManager.h"
#include "shell/Header.h"
#include "shell/HomeController.h"
#include "shell/HomeUi.h"
#include "shell/Placeholder.h"
#include "shell/PopUpHeader.h"

namespace Carrom {

StrikerStore& StrikerStore::Build(engine::Application& app, engine::GameObject& pages,
                                  HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(pages, "Store");
    root.GetComponent<engine::RectTransform>()->Stretch(0, 170, 0, 190);
    StrikerStore& store = root.AddComponent<StrikerStore>();
    store.homeController = &controller;
    HomeUi::Rect(root, "StoreBackground", HomeUi::kFelt.WithAlpha(0.94f), {0.5f, 0.5f}, {0, 0}, {1080, 1560})
        .gameObject()
        .GetComponent<engine::RectTransform>()
        ->Stretch();
    HomeUi::Label(root, "StrikerTab", "Strikers", {0.5f, 0}, {0, 30}, {600, 90}, 60, HomeUi::kGold);
    store.listContent = &HomeUi::ScrollList(root, "StrikerList", {0.5f, 0}, {0, 140}, {1040, 1400}, 16);
    store.placeholder = &Placeholder::Build(app, root, "StorePlaceholder");
    store.progressBar =
        &HomeUi::Label(root, "StoreProgress", "Loading...", {0.5f, 0}, {0, 700}, {600, 70}, 46, HomeUi::kGold)
             .gameObject();
    store.progressBar->SetActive(false);
    root.SetActive(false);
    return store;
}

void StrikerStore::Show() {
    gameObject().SetActive(true);
    if (homeController && homeController->popUpHeader) {
        homeController->popUpHeader->Show("Store");
        homeController->popUpHeader->SetAddCoinIconActive(false);  // coins are not sold here
    }
    OnStrikerTabSelected();
}

// The header is dismissed only if this page is still active, so the test must come before
// SetActive(false). Dismissing a page that is already hidden leaves the header alone.
void StrikerStore::Dismiss() {
    if (homeController && homeController->popUpHeader && gameObject().activeSelf())
        homeController->popUpHeader->Dismiss();
    gameObject().SetActive(false);
}

void StrikerStore::OnStrikerTabSelected() {
    if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::SelectionClick);
    if (!isStrikerRequestInProgress) {
        // "Loading..." appears only when there is no list to show yet. It is set before the
        // request because a failed send runs OnAnswer inside RequestStriker, which hides it; in
        // the other order it would stay on screen.
        progressBar->SetActive(!strikerProducts);
        RequestStriker();
    }
    // Draws the list already held without waiting for the answer, which redraws it on arrival.
    if (strikerProducts) SetStrikerProductList(strikerProducts);
}

// The flag is raised before sending, so that the direct OnAnswer call after a failed send can
// lower it again. Raised afterwards, it would stay set and block every later refresh from the tab.
void StrikerStore::RequestStriker() {
    isStrikerRequestInProgress = true;
    const bool sent = SendAction(
        *this, "getStrikerProducts", ServerActions::GetStrikerProducts(ClientFields::Of(app())),
        [this](const std::string& action, const Payload&, int code, const std::optional<std::string>& result,
               const std::string&) { OnAnswer(action, code, result); });
    if (!sent) OnAnswer("getStrikerProducts", 0, std::nullopt);
}

// Hides all cards first, so those beyond the new list's end stay hidden. No list and an empty list
// both show the placeholder.
void StrikerStore::SetStrikerProductList(const std::optional<std::vector<StrikerData>>& products) {
    for (StrikerCell* cell : cells) cell->gameObject().SetActive(false);
    if (!products || products->empty()) {
        placeholder->SetMessage("No strikers yet.");
        placeholder->ShowEmptyDataPlaceholder();
        return;
    }
    placeholder->Dismiss();
    // Read again at every fill, so a selection stored since the last one moves the "Equipped"
    // mark.
    const std::string selected = PreferenceManager::Of(app()).strikerSelectedName();
    for (size_t i = 0; i < products->size(); ++i) {
        // Builds a card only when the pool runs out. With 5 cards and 7 products, indexes 5 and 6
        // are built; a later list of 3 reuses cards 0 to 2 and builds none.
        if (i == cells.size())
            cells.push_back(&StrikerCell::Build(app(), listContent->gameObject(), static_cast<int>(i)));
        cells[i]->gameObject().SetActive(true);
        cells[i]->SetStrikerData(*this, (*products)[i], selected);
    }
}

// The network test comes before the flag is set, so a tap made offline shows its message and
// leaves the next tap free to try again.
void StrikerStore::PurchaseStriker(const StrikerData& strikerData) {
    if (isPurchaseInProgress) return;  // the second of two quick taps
    if (!Utility::IsNetworkAvaliable(app())) return Toast(kNoNetwork);
    isPurchaseInProgress = true;
    const bool sent = SendAction(
        *this, "purchaseStriker",
        ServerActions::PurchaseStriker(ClientFields::Of(app()), strikerData.id, strikerData.paymentMode),
        [this](const std::string& action, const Payload&, int code, const std::optional<std::string>& result,
               const std::string&) { OnAnswer(action, code, result); });
    if (!sent) OnAnswer("purchaseStriker", 0, std::nullopt);
}

// Shares isPurchaseInProgress with PurchaseStriker, so an equip also waits for a purchase that is
// out, and the reverse.
void StrikerStore::UpdateStriker(const StrikerData& strikerData) {
    if (isPurchaseInProgress) return;
    if (!Utility::IsNetworkAvaliable(app())) return Toast(kNoNetwork);
    isPurchaseInProgress = true;
    const bool sent = SendAction(
        *this, "updateStriker", ServerActions::UpdateStriker(ClientFields::Of(app()), strikerData.id),
        [this](const std::string& action, const Payload&, int code, const std::optional<std::string>& result,
               const std::string&) { OnAnswer(action, code, result); });
    if (!sent) OnAnswer("updateStriker", 0, std::nullopt);
}

// A request that was not sent arrives here with code 0 and no result, and takes the same path as a
// failed answer.
void StrikerStore::OnAnswer(const std::string& action, int resultCode,
                            const std::optional<std::string>& result) {
    const auto answer = DecodeAnswer<strikerResponse>(action, resultCode, result);
    const StrikerOutcome outcome = HandleStrikerAnswer(app(), action, answer);
    if (action == "getStrikerProducts") {
        // A failed refresh keeps the previous list. If the page was closed meanwhile, a new list
        // is only stored, and the next Show draws it.
        if (outcome.ok) strikerProducts = outcome.strikers;
        progressBar->SetActive(false);
        isStrikerRequestInProgress = false;
        if (gameObject().activeSelf()) SetStrikerProductList(strikerProducts);
        return;
    }
    isPurchaseInProgress = false;
    if (outcome.ok) {
        // The answer to a purchase or an equip carries the whole list, so every card is refilled,
        // including the one that has just lost its "Equipped" mark.
        strikerProducts = outcome.strikers;
        SetStrikerProductList(strikerProducts);
        if (homeController && homeController->header) homeController->header->SetData();
        if (action == "purchaseStriker" && homeController && homeController->popUpHeader)
            homeController->popUpHeader->Show("Store", true);
        return;
    }
    // Refused or unanswered: nothing on the device changes; the server's reason is shown.
    if (!answer.answered) return Toast(kNetworkIssue);
    const std::string& why = answer.record.requestStatus.message;
    if (!why.empty()) return Toast(why);
    // Reached only when the server answered without a message of its own; if the outcome has no
    // text either, nothing is shown.
    if (outcome.toast) Toast(*outcome.toast);
}

// Hidden cards are skipped because they keep the data of an earlier fill and could match a design
// that is no longer listed.
StrikerCell* StrikerStore::CellOf(std::string_view name) const {
    for (StrikerCell* cell : cells)
        if (cell->gameObject().activeSelf() && cell->data.name == name) return cell;
    return nullptr;
}

void StrikerStore::Toast(std::string_view message) {
    if (auto* native = app().Find<quorvane::NativeUtility>()) native->ShowToast(message);
}

}  // namespace Carrom
