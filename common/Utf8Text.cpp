/*
 * Checks, counts and cuts UTF-8 with utf8cpp, validating first so that the faster unchecked
 * functions only walk well-formed bytes.
 */
#include "common/Utf8Text.h"

#include <utf8cpp/utf8.h>

namespace Carrom {

bool Utf8Text::IsValid(std::string_view text) {
    return utf8::find_invalid(text.begin(), text.end()) == text.end();
}

std::optional<std::size_t> Utf8Text::Length(std::string_view text) {
    if (!IsValid(text)) return std::nullopt;
    return static_cast<std::size_t>(utf8::unchecked::distance(text.begin(), text.end()));
}

std::string_view Utf8Text::Prefix(std::string_view text, std::size_t maxCodePoints) {
    // Stepping stops at the first malformed byte or the end, so next() cannot run past the view.
    const auto valid = utf8::find_invalid(text.begin(), text.end());
    auto end = text.begin();
    for (std::size_t n = 0; n < maxCodePoints && end != valid; ++n) utf8::unchecked::next(end);
    return text.substr(0, static_cast<std::size_t>(end - text.begin()));
}

bool Utf8Text::IsCleanText(std::string_view text) {
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and be taken for control
        // characters.
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) return false;
    }
    return IsValid(text);
}

}  // namespace Carrom
