/*
 * Holds the text of a one-line field, where typing and Backspace work at the end. Update applies
 * the frame's input and raises onValueChanged at most once; LateUpdate then copies the result to
 * the text component and the placeholder. Activating and deactivating keep the focus flag, the
 * EventSystem and the Input service's text input in step. Text enters through Type alone, which
 * keeps it valid UTF-8, as the unchecked calls here require.
 */
#include "engine/ui/InputField.h"

#include <utf8cpp/utf8.h>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Decodes one code point at `i`; false on a malformed sequence (overlong forms, surrogates, code
// points above U+10FFFF, cut-short sequences), which is then skipped byte by byte.
bool DecodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    // The length is tested before the range is formed, so a cut-short sequence at the end is never
    // read past.
    if (length == 0 || i + length > s.size() || !utf8::is_valid(s.begin() + i, s.begin() + i + length)) {
        ++i;
        return false;
    }
    auto it = s.begin() + i;
    cp = static_cast<char32_t>(utf8::unchecked::next(it));
    i += length;
    return true;
}

// The field's own text is always valid: only decoded sequences are appended.
size_t CodePoints(std::string_view s) {
    return static_cast<size_t>(utf8::unchecked::distance(s.begin(), s.end()));
}

}  // namespace

bool InputField::Allows(char32_t cp) const {
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
    const bool digit = cp >= '0' && cp <= '9';
    const bool asciiLetter = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            // A minus is accepted as the first character only: "-5" passes, while the minus in
            // "5-" is dropped.
            return digit || (cp == '-' && text_.empty());
        case ContentType::Alphanumeric:
            return digit || asciiLetter;
        case ContentType::Name:
            return digit || asciiLetter || cp >= 0xC0 || cp == ' ' || cp == '.' || cp == '_' || cp == '-';
    }
    return false;
}

bool InputField::Type(std::string_view utf8) {
    bool changed = false;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t begin = i;
        char32_t cp = 0;
        // DecodeUtf8 moves `i` forward even when it fails, so skipping here cannot loop forever.
        if (!DecodeUtf8(utf8, i, cp) || !Allows(cp)) continue;
        // The count is taken again for each character because text_ grows in this loop: with a
        // limit of 3 and "ab" present, typing "cd" adds the c and stops.
        if (characterLimit > 0 && CodePoints(text_) >= static_cast<size_t>(characterLimit)) break;
        text_.append(utf8.substr(begin, i - begin));
        changed = true;
    }
    return changed;
}

bool InputField::Backspace() {
    if (text_.empty()) return false;
    auto end = text_.end();
    // Steps back over a whole code point, so a two-byte character is removed in one go. It needs a
    // non-empty text, hence the test above.
    utf8::unchecked::prior(end);
    text_.erase(end, text_.end());
    return true;
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    text_.clear();
    Type(text);
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    if (auto* events = app().Find<EventSystem>()) events->SetFocus(this);
    if (auto* input = app().Find<Input>()) input->SetTextInputWanted(true);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the calls below, so a nested call, such as one from an onEndEdit handler,
    // returns at once and the event is not raised twice.
    focused_ = false;
    if (auto* events = app().Find<EventSystem>()) events->ClearFocus(this);
    if (auto* input = app().Find<Input>()) input->SetTextInputWanted(false);
    onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::Update() {
    if (!focused_) return;
    const Input* input = app().Find<Input>();
    if (!input) return;
    bool changed = false;
    if (input->GetKeyDown(Key::Backspace)) changed = Backspace() || changed;
    if (!input->inputString().empty()) changed = Type(input->inputString()) || changed;
    if (changed) onValueChanged.Invoke(text_);
    // Handled last, so characters typed in the same frame as Return are part of the text onEndEdit
    // receives.
    if (input->GetKeyDown(Key::Return)) DeactivateInputField();
}

void InputField::LateUpdate() {
    if (textComponent) {
        // A caret blinking on real time, so it keeps blinking while the game is paused.
        const bool caret = focused_ && std::fmod(app().time().realtimeSinceStartup, 1.0) < 0.5;
        // The caret goes into the displayed copy; text_ stays as typed.
        textComponent->text = caret ? text_ + "|" : text_;
    }
    if (placeholder) {
        const bool show = text_.empty() && !focused_;
        if (placeholder->enabled() != show) placeholder->SetEnabled(show);
    }
}

}  // namespace engine
