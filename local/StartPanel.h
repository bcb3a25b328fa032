#pragma once
// What the two start panels of the home page share (LocalGameView: same device; ComputerView:
// against the computer): a dimmed full-screen panel with the game style choice, a rules button, a
// close button and a "Play" button; storing the choices; and the start itself, which hands the two
// players to the session object and loads the "Local" scene.
//
// Build the panel with the subclass's Build(); Show() opens it. Main thread only.
#include <string_view>

#include "common/Constant.h"
#include "engine/core/Component.h"
#include "local/LocalPlayerRecords.h"

namespace engine {
class Button;
}

namespace Carrom {
class PreferenceManager;
}

namespace CarromLocal {

class CarromRules;

class StartPanel : public engine::Component {
public:
    engine::GameObject* homeController = nullptr;  // the home canvas the panel lies on
    engine::GameObject* background = nullptr;
    engine::GameObject* contentView = nullptr;
    engine::Button* gameStyleBlackAndWhiteImage = nullptr;
    engine::Button* gameStyleFreeImage = nullptr;
    CarromRules* carromRules = nullptr;
    bool isShow = false;

    void Show();
    void Dismiss();
    // A press of a style button (manual) or the panel's own selection of the stored style.
    void OnGameStyleSelected(Carrom::Constant::GameStyle gameStyle, bool manual = true);
    virtual void SetData() = 0;
    virtual void OnPlay() = 0;

protected:
    // The panel's frame: dimmer, content of `height` design pixels with `title`, style buttons at
    // `styleY`, and the play, rules and close buttons. Subclasses add their own rows.
    engine::GameObject& BuildFrame(engine::Application& app, std::string_view title, float height,
                                   float styleY);
    // The computer panel's own selection of the stored style clicks; the same-device panel's is
    // silent (its SetData has clicked already).
    virtual bool AutomaticSelectionClicks() const { return false; }
    // Steps the two panels share once the game type's counter is counted: the scene-change mark,
    // the music stopped, the records on the session, the scene loaded.
    void Launch(const LocalPlayerRecords& records);
    Carrom::PreferenceManager* Prefs() const;
};

}  // namespace CarromLocal
