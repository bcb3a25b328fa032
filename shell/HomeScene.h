#pragma once
// The "Home" scene: the title screen with the board, the game's name and a button per way to play.
//
// What a play button does is registered here by the code that owns that mode, before or after the
// scene is built (the scene is rebuilt on every return to "Home"; handlers stay). A button without a
// handler is shown but not interactable.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {
class Application;
class Button;
}  // namespace engine

namespace Carrom {

enum class HomePlayMode { PlayLocal = 0, PlayComputer = 1, PlayOnline = 2, TrickShots = 3 };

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

private:
    static size_t Index(HomePlayMode mode) { return static_cast<size_t>(mode); }
    void Build();
    void Refresh();

    engine::Application& app_;
    std::array<std::function<void()>, 4> handlers_;
    std::array<uint64_t, 4> buttonIds_{};
};

}  // namespace Carrom
