#pragma once
// UTF-8 checks for text that comes from outside (request fields, peer messages, files). Strict:
// overlong forms, UTF-16 surrogates (U+D800 to U+DFFF), code points above U+10FFFF, stray
// continuation bytes and sequences cut short are all invalid. Pure functions, any thread.
#include <cstddef>
#include <optional>
#include <string_view>

namespace Carrom {

class Utf8Text {
public:
    // True when every byte belongs to a well-formed UTF-8 sequence.
    static bool IsValid(std::string_view text);
    // The number of code points; nullopt when the text is not valid UTF-8.
    static std::optional<std::size_t> Length(std::string_view text);
    // The first maxCodePoints code points of the text, never splitting a sequence. The text must be
    // valid (IsValid); on invalid text the result ends before the first malformed sequence.
    static std::string_view Prefix(std::string_view text, std::size_t maxCodePoints);
    // Valid UTF-8 without C0 control characters (other than tab, CR and LF) and DEL.
    static bool IsCleanText(std::string_view text);
};

}  // namespace Carrom
