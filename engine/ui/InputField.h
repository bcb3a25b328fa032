#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class Text;

// A one-line text entry. A click focuses it (the platform's text input turns on); typed text is
// appended, Backspace removes the last character, Return or a click elsewhere ends the edit.
// Typed text is untrusted: control characters and characters the content type does not allow are
// dropped, and characterLimit counts characters (UTF-8 code points), not bytes.
class InputField : public Selectable {
public:
    enum class ContentType {
        Standard,       // any printable text
        IntegerNumber,  // digits, one leading minus
        Alphanumeric,   // ASCII letters and digits
        Name,           // letters, digits, spaces, '.', '_' and '-'
    };

    Text* textComponent = nullptr;   // shows the text (with a caret while focused)
    Graphic* placeholder = nullptr;  // shown while the text is empty and the field not focused
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text as typed input would (filtered, limited) without notifying.
    void SetTextWithoutNotify(std::string_view text);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // Applies typed UTF-8 as if typed: returns whether the text changed.
    bool Type(std::string_view utf8);
    bool Backspace();

    void OnPointerClick() override { ActivateInputField(); }
    void OnDeselect() override { DeactivateInputField(); }

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool Allows(char32_t cp) const;
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
