/*
 * Parse turns untrusted link text into a CarromLink or an error message, checking the length, then
 * the scheme, then the target and its argument. The link is filled in only on the way to success,
 * so a refusal carries no part of it.
 */
#include "ads/CarromLink.h"

#include <algorithm>

namespace Carrom {

namespace {

// ASCII ranges are spelled out, so the locale has no say. Empty text passes, which is why Parse
// tests for it separately.
bool AllOf(std::string_view s, bool dashes) {
    return std::all_of(s.begin(), s.end(), [dashes](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               (dashes && (ch == '-' || ch == '_'));
    });
}

}  // namespace

ParsedLink CarromLink::Parse(std::string_view text) {
    constexpr std::string_view kScheme = "carrom://";
    if (text.size() > 256) return {std::nullopt, "the link is too long"};
    if (text.substr(0, kScheme.size()) != kScheme) return {std::nullopt, "a link must start with carrom://"};
    std::string_view rest = text.substr(kScheme.size());
    // A trailing slash is how some desktops hand a bare link over.
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    const auto slash = rest.find('/');
    const std::string_view what = rest.substr(0, slash);
    const std::string_view argument =
        slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    CarromLink link;
    link.text = std::string(text);
    if (what == "challenge" || what == "room") {
        const bool challenge = what == "challenge";
        const std::size_t longest = challenge ? 64 : 16;
        if (argument.empty() || argument.size() > longest || !AllOf(argument, challenge))
            return {std::nullopt, challenge
                                      ? "carrom://challenge/ needs a room id of letters, digits, '-' or '_'"
                                      : "carrom://room/ needs a room code of letters and digits"};
        link.kind = challenge ? Kind::Challenge : Kind::Room;
        link.argument = std::string(argument);
        return {std::move(link), {}};
    }
    if (!argument.empty()) return {std::nullopt, "unknown carrom:// link"};
    if (what == "store")
        link.kind = Kind::Store;
    else if (what == "trickshot")
        link.kind = Kind::TrickShot;
    else if (what == "tables")
        link.kind = Kind::Tables;
    else
        return {std::nullopt, "unknown carrom:// link"};
    return {std::move(link), {}};
}

}  // namespace Carrom
