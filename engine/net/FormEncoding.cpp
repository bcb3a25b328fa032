/*
 * Percent-encodes text byte by byte and joins the pairs into a form body; keys and values are both
 * escaped, so a bare '&' or '=' is a separator.
 */
#include "engine/net/FormEncoding.h"

namespace engine {

std::string FormEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would otherwise give a negative index
        // into kHex; here it becomes %C3.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '*' ||
            b == '-' || b == '.' || b == '_') {
            out.push_back(c);
        } else if (b == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0xF]);
        }
    }
    return out;
}

std::string EncodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!out.empty()) out.push_back('&');
        out += FormEscape(key);
        out.push_back('=');
        out += FormEscape(value);
    }
    return out;
}

}  // namespace engine
