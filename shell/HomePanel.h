#pragma once
// A screen that plugs into the home scene: a footer tab's page (friends, leaderboard, store, more
// games) or a popup (login panel, profile, profile editor). The home controller shows and hides it;
// a tab whose page has not plugged in stays visible and disabled.
namespace Carrom {

class HomePanel {
public:
    virtual ~HomePanel() = default;
    virtual void Show() = 0;
    virtual void Dismiss() = 0;
};

}  // namespace Carrom
