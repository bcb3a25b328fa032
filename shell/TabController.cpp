/*
 * Builds the footer bar from one table and keeps its buttons and highlights in step with the home
 * controller. Build makes a highlight and a button for each table row and files both in arrays
 * under the number of the tab. A click goes through ChangeTab, which tells the controller first
 * and then moves the highlight. Which buttons can be pressed is worked out in Refresh from the
 * controller's pages. Build leaves the footer hidden, so it is seen only after Show.
 */
#include "shell/TabController.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/HomeController.h"
#include "shell/HomeUi.h"

namespace Carrom {

namespace {

// The order of the rows sets the place on screen, while `tab` sets the array slot, so rows can
// change places without touching the lookups.
struct TabLook {
    FooterTab tab;
    const char* label;
    const char* icon;
};
// Left to right as the footer shows them.
constexpr TabLook kTabs[] = {{FooterTab::MORE_GAMES, "More", "Icons/MoreGames"},
                             {FooterTab::FRIENDS, "Friends", "Icons/Friends"},
                             {FooterTab::HOME, "Home", "Icons/Home"},
                             {FooterTab::LEADERBOARD, "Ranks", "Icons/Leaderboard"},
                             {FooterTab::STORE, "Store", "Icons/Store"}};

// The tab's number is the array slot, so the values must stay within 0 to 4 to fit the five-slot
// arrays.
size_t Index(FooterTab tab) {
    return static_cast<size_t>(tab);
}

}  // namespace

const char* TabController::ButtonName(FooterTab tab) {
    switch (tab) {
        case FooterTab::MORE_GAMES:
            return "MoreGamesTab";
        case FooterTab::FRIENDS:
            return "FriendsTab";
        case FooterTab::HOME:
            return "HomeTab";
        case FooterTab::LEADERBOARD:
            return "LeaderBoardTab";
        case FooterTab::STORE:
            return "StoreTab";
    }
    // Reached only by a value that is none of the listed tabs.
    return "";
}

TabController& TabController::Build(engine::Application& app, engine::GameObject& parent,
                                    HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(parent, "Footer");
    TabController& tabs = root.AddComponent<TabController>();
    tabs.homeController = &controller;
    engine::Image& bar = HomeUi::Rect(root, "FooterBar", HomeUi::kBar, {0.5f, 1}, {0, 0}, {1080, 190});
    tabs.background = tabs.contentView = &bar.gameObject();
    // 1080 / 5 gives 216 units a tab. With 8 units left free on both sides each button is 200
    // wide, at x offsets 8, 224, 440, 656 and 872.
    constexpr float kWidth = 1080.f / 5;
    float x = 0;
    for (const TabLook& look : kTabs) {
        engine::Image& highlight =
            HomeUi::Rect(bar.gameObject(), std::string(ButtonName(look.tab)) + "Highlight",
                         HomeUi::kGreen.WithAlpha(0.85f), {0, 0.5f}, {x + 8, 0}, {kWidth - 16, 170});
        // The highlight covers the same rectangle as its button, so it must not take the clicks
        // meant for the button.
        highlight.raycastTarget = false;
        engine::Button& button =
            HomeUi::Button(app, bar.gameObject(), ButtonName(look.tab), look.label, {0, 0.5f}, {x + 8, 0},
                           {kWidth - 16, 170}, 34, engine::Color::Clear());
        // The button's own image stays clear so that it does not hide the highlight.
        button.gameObject().GetComponent<engine::Image>()->color = engine::Color::Clear();
        if (auto* label = button.gameObject().Find("Label")->GetComponent<engine::Text>())
            label->gameObject().GetComponent<engine::RectTransform>()->Stretch(0, 110, 0, 8);
        HomeUi::Icon(app, button.gameObject(), "Icon", look.icon, {0.5f, 0}, {0, 14}, {92, 92});
        const FooterTab tab = look.tab;
        // The listener keeps a raw pointer to the controller, which sits on the root object above
        // all the tab buttons.
        button.onClick.AddListener([t = &tabs, tab] { t->ChangeTab(tab); });
        tabs.tabButtons[Index(look.tab)] = &button;
        tabs.tabImages[Index(look.tab)] = &highlight;
        x += kWidth;
    }
    root.SetActive(false);
    return tabs;
}

// The footer clicks come here through the one-argument overload, with ViewId::NONE and isManual
// set to true.
void TabController::ChangeTab(FooterTab footerTabId, ViewId viewId, bool isManual) {
    homeController->OnTabChanged(footerTabId, viewId, isManual);
    ChangeTabImage(footerTabId);
}

// Refreshes before activating, so the buttons already have the right state when the footer
// appears.
void TabController::Show() {
    Refresh();
    gameObject().SetActive(true);
}

void TabController::Dismiss() {
    gameObject().SetActive(false);
}

// Sets every slot, not just the old and the new one, so one highlight is left on whatever was on
// before. Build must have filled the array.
void TabController::ChangeTabImage(FooterTab selectedTab) {
    for (size_t i = 0; i < tabImages.size(); ++i)
        tabImages[i]->gameObject().SetActive(i == Index(selectedTab));
}

// HOME is enabled without asking for its page. The states are a snapshot: a page that comes or
// goes later needs another call.
void TabController::Refresh() {
    for (const TabLook& look : kTabs)
        tabButtons[Index(look.tab)]->interactable =
            look.tab == FooterTab::HOME || homeController->PageOf(look.tab) != nullptr;
}

}  // namespace Carrom
