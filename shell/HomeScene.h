#pragma once
// The "Home" scene and the service that play modes register with. The scene is the home page (the
// board, the game's name and a button per way to play) inside the home screens of HomeController
// (header, footer tabs, settings, popups); the friends screen adds its own two play buttons.
//
// What a play button does is registered here by the code that owns that mode, before or after the
// scene is built (the scene is rebuilt on every return to "Home"; handlers stay). A button without a
// handler is shown but not interactable.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {
class Application;
class Button;
class GameObject;
}  // namespace engine

namespace Carrom {

// PlayWithFriend: the friends screen's "play with friend" button and a friend's challenge button (a
// challenge stores "ChallegePlayer" = "<friend id>,<name>" first). JoinRoomByCode: its join button.
enum class HomePlayMode {
    PlayLocal = 0,
    PlayComputer = 1,
    PlayOnline = 2,
    TrickShots = 3,
    PlayWithFriend = 4,
    JoinRoomByCode = 5
};
inline constexpr size_t kHomePlayModeCount = 6;

class HomeScene {
public:
    explicit HomeScene(engine::Application& app) : app_(app) {}
    // Registers the HomeScene service and the "Home" scene builder on the app's SceneManager.
    static HomeScene& Install(engine::Application& app);

    // What the button of `mode` does when clicked; an empty handler disables the button again.
    void SetHandler(HomePlayMode mode, std::function<void()> handler);
    bool HasHandler(HomePlayMode mode) const { return static_cast<bool>(handlers_[Index(mode)]); }
    // The button of `mode` in the current "Home" scene, or null when the scene is not loaded.
    engine::Button* PlayButton(HomePlayMode mode) const;

    static std::string_view ButtonName(HomePlayMode mode);  // the button's object name, e.g. "PlayLocal"
    static std::string_view Label(HomePlayMode mode);       // its text, e.g. "Play Local"

    // Makes `button` the button of `mode` (a screen that draws its own, like the friends screen): it
    // calls the mode's handler and is interactable only while there is one.
    void Bind(HomePlayMode mode, engine::Button& button);
    // Runs the handler of `mode`, as a click on its button would; false without one.
    bool Run(HomePlayMode mode);

    // Called with the scene's canvas root after the home screens are built, on every "Home": the
    // panels of other folders (login, friends, leaderboard, profile, store...) plug in here.
    std::vector<std::function<void(engine::GameObject& canvasRoot)>> sceneBuilt;
    // How many "Home" scenes this run has built (1 on the first start).
    int homeLoads() const { return homeLoads_; }

private:
    static size_t Index(HomePlayMode mode) { return static_cast<size_t>(mode); }
    void Build();
    void Refresh();

    engine::Application& app_;
    std::array<std::function<void()>, kHomePlayModeCount> handlers_;
    std::array<uint64_t, kHomePlayModeCount> buttonIds_{};
    int homeLoads_ = 0;
};

}  // namespace Carrom
