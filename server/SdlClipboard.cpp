/*
 * Passes text to and from the system clipboard, freeing SDL's returned buffer once it has been
 * copied.
 */
#include "server/SdlClipboard.h"

#include <SDL.h>

namespace quorvane {

bool SdlClipboard::SetText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SdlClipboard::GetText() const {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string out = text;
    SDL_free(text);
    return out;
}

}  // namespace quorvane
