/*
 * Drains SDL's queue on each Poll and turns its events into calls on Input, the Screen, the
 * renderer and the Application. Mouse and touch share one pointer: mouse positions are scaled from
 * window coordinates, finger positions from fractions of the output, so both reach Input in
 * renderer pixels. The state kept between polls is the finger that holds the pointer and whether
 * SDL text input is on.
 */
#include "engine/platform/SdlEventSource.h"

#include <SDL.h>

#include <memory>

#include "engine/platform/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Window coordinates to renderer pixels (they differ on high-density displays).
Vec2 ToPixels(SdlWindow& w, float x, float y) {
    // In a 540 by 960 window with a 1080 by 1920 output, the point (270, 480) becomes (540, 960).
    // With no window or an empty one the sizes stay at 0, and the point is returned unscaled
    // instead of being divided by zero.
    int ww = 0, wh = 0;
    if (w.window()) SDL_GetWindowSize(w.window(), &ww, &wh);
    const Vec2 out = w.OutputSize();
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * out.x / static_cast<float>(ww), y * out.y / static_cast<float>(wh)};
}

}  // namespace

// The service registry is handed the shared pointer, while Input gets a plain reference to the
// same object. The window is also held by reference, so it must outlive the source.
SdlEventSource& SdlEventSource::Install(Application& app, Input& input, SdlWindow& window) {
    SdlEventSource& s = app.services().Register<SdlEventSource>(std::make_shared<SdlEventSource>(window));
    input.AddSource(s);
    return s;
}

void SdlEventSource::Poll(Application& app, Input& input) {
    // SDL is told only when the wish changes, and before the events are read, so text in this poll
    // is judged by the new state.
    if (input.textInputWanted() != textInput_) {
        textInput_ = input.textInputWanted();
        if (textInput_)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    // SDL gives finger positions as fractions from 0 to 1, so they are multiplied by the output
    // size: 0.5 across a width of 1080 is 540.
    const Vec2 out = window_.OutputSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                app.RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    const Vec2 size = window_.OutputSize();
                    // A size below one pixel, as OutputSize gives on failure, is not passed on, so
                    // the Screen keeps its last size.
                    if (size.x >= 1 && size.y >= 1)
                        Screen::Of(app).Resize(static_cast<int>(size.x), static_cast<int>(size.y));
                }
                // The renderer skips frames that would draw what the window showed; after these the
                // window may show nothing of it.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    if (auto* render = app.Find<RenderSystem>()) render->renderer().Invalidate();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL marks mouse events it made from touches with SDL_TOUCH_MOUSEID. The finger
                // cases below handle those touches, so taking them here too would press twice.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerPressed(
                        ToPixels(window_, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerReleased(
                        ToPixels(window_, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.PointerMoved(
                        ToPixels(window_, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL: {
                // With flipped scrolling SDL reports the opposite sign; multiplying by -1 gives
                // Input the same direction on either setting.
                const float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                input.Scrolled({e.wheel.preciseX * dir, e.wheel.preciseY * dir});
                break;
            }
            case SDL_FINGERDOWN:
                // If finger 3 lands and then finger 5, only 3 moves the pointer. When 3 lifts, 5
                // does not take over, since the pointer is claimed only by a new touch.
                if (fingerId_ < 0) {
                    fingerId_ = e.tfinger.fingerId;
                    input.PointerPressed({e.tfinger.x * out.x, e.tfinger.y * out.y});
                }
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.fingerId == fingerId_)
                    input.PointerMoved({e.tfinger.x * out.x, e.tfinger.y * out.y});
                break;
            case SDL_FINGERUP:
                if (e.tfinger.fingerId == fingerId_) {
                    fingerId_ = -1;
                    input.PointerReleased({e.tfinger.x * out.x, e.tfinger.y * out.y});
                }
                break;
            case SDL_TEXTINPUT:
                // Text still queued after input was turned off is dropped.
                if (textInput_) input.TextTyped(e.text.text);
                break;
            case SDL_KEYDOWN:
                switch (e.key.keysym.sym) {
                    case SDLK_BACKSPACE:
                        input.KeyPressed(Key::Backspace);
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        input.KeyPressed(Key::Return);
                        break;
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK:
                        input.KeyPressed(Key::Escape);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace engine
