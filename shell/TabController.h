#pragma once
// The footer's five tabs (more games, friends, home, leaderboard, store). A tab whose page is not
// there is shown and disabled. Main thread only.
#include <array>

#include "common/Types.h"
#include "engine/core/Component.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace Carrom {

class HomeController;

class TabController : public engine::Component {
public:
    HomeController* homeController = nullptr;
    engine::GameObject* background = nullptr;
    engine::GameObject* contentView = nullptr;
    std::array<engine::Button*, 5> tabButtons{};
    std::array<engine::Image*, 5> tabImages{};  // the highlight of each tab, by FooterTab

    static TabController& Build(engine::Application& app, engine::GameObject& parent,
                                HomeController& controller);
    // The object name of a tab's button: "HomeTab", "FriendsTab", ...
    static const char* ButtonName(FooterTab tab);

    void ChangeTab(FooterTab footerTabId) { ChangeTab(footerTabId, ViewId::NONE, true); }
    void ChangeTab(FooterTab footerTabId, ViewId viewId, bool isManual);
    void Show();
    void Dismiss();
    void ChangeTabImage(FooterTab selectedTab);
    // Enables the tabs whose pages exist.
    void Refresh();
};

}  // namespace Carrom
