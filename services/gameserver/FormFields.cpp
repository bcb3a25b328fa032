/*
 * Turns a form-encoded body into a map of decoded names and values, then reads those values as
 * text, integers or flags. Parse stops at the first pair that is malformed or over a limit and
 * returns no form at all. The typed reads look a field up through Get and report trouble through
 * Fail, which keeps just the first message. A caller can therefore make several reads in a row and
 * check Failed once, before it uses the results.
 */
#include "services/gameserver/FormFields.h"

#include "common/Utf8Text.h"

#include <charconv>

namespace Carrom::GameServer {

namespace {

// Gives 0 to 15 for a hex digit in either case, and -1 for other characters, so the caller can
// test for a negative.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // An escape needs two characters after the percent sign: in "%4a" i is 0 and i + 2 is
            // 2, inside the size of 3, while "%4" is refused.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // "%4a" gives 4 * 16 + 10 = 74, the letter J.
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<FormFields> FormFields::Parse(std::string_view body, const Limits& limits, std::string& error) {
    FormFields form;
    std::size_t start = 0;
    while (start <= body.size()) {
        auto end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const auto pair = body.substr(start, end - start);
        // Moved on before the checks below, so that skipping an empty pair, as in "a=1&&b=2",
        // still makes progress.
        start = end + 1;
        if (pair.empty()) {
            if (end == body.size()) break;
            continue;
        }
        // Counts the distinct names stored so far; once the form is full, even a pair that repeats
        // a name is refused.
        if (form.fields_.size() >= limits.maxFields) {
            error = "too many form fields";
            return std::nullopt;
        }
        const auto equals = pair.find('=');
        // Split first and decoded after, so an escaped "%26" or "%3D" stays part of the name or
        // value. A pair without an equals sign is a name with an empty value.
        auto name = UrlDecode(pair.substr(0, equals));
        auto value = equals == std::string_view::npos ? std::optional<std::string>("")
                                                      : UrlDecode(pair.substr(equals + 1));
        if (!name || !value) {
            error = "malformed form encoding";
            return std::nullopt;
        }
        // The limits apply to decoded bytes: "%41" counts as one.
        if (name->empty() || name->size() > limits.maxNameBytes) {
            error = "bad form field name";
            return std::nullopt;
        }
        if (value->size() > limits.maxValueBytes) {
            error = "field " + *name + " is too long";
            return std::nullopt;
        }
        if (!Utf8Text::IsCleanText(*name) || !Utf8Text::IsCleanText(*value)) {
            error = "field " + *name + " is not valid text";
            return std::nullopt;
        }
        // A repeated name keeps its first value: the client never repeats one.
        form.fields_.emplace(std::move(*name), std::move(*value));
        if (end == body.size()) break;
    }
    return form;
}

std::optional<std::string> FormFields::Get(const std::string& name) const {
    const auto it = fields_.find(name);
    if (it == fields_.end()) return std::nullopt;
    return it->second;
}

// A field that is present but empty passes here, unlike in RequiredInteger.
std::optional<std::string> FormFields::RequiredText(const std::string& name, std::size_t maxLength) {
    const auto value = Get(name);
    if (!value) {
        Fail("missing field " + name);
        return std::nullopt;
    }
    if (value->size() > maxLength) {
        Fail("field " + name + " is longer than " + std::to_string(maxLength) + " bytes");
        return std::nullopt;
    }
    return value;
}

std::string FormFields::OptionalText(const std::string& name, std::size_t maxLength, std::string fallback) {
    const auto value = Get(name);
    if (!value || value->empty()) return fallback;
    if (value->size() > maxLength) {
        Fail("field " + name + " is longer than " + std::to_string(maxLength) + " bytes");
        // The fallback alone looks like a normal answer; the recorded error tells the caller that
        // the read failed.
        return fallback;
    }
    return *value;
}

namespace {
std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::int64_t value = 0;
    const auto* begin = text.data();
    const auto* end = text.data() + text.size();
    // from_chars takes a leading minus but no plus, so the plus is skipped by hand.
    if (begin != end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be used up: "12x" stops at the x and is refused, as are a lone "+" and a
    // number too large for 64 bits.
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return value;
}
}  // namespace

std::optional<std::int64_t> FormFields::RequiredInteger(const std::string& name, std::int64_t min,
                                                        std::int64_t max) {
    const auto value = Get(name);
    if (!value || value->empty()) {
        Fail("missing field " + name);
        return std::nullopt;
    }
    const auto number = ParseInteger(*value);
    if (!number) {
        Fail("field " + name + " must be a whole number");
        return std::nullopt;
    }
    if (*number < min || *number > max) {
        Fail("field " + name + " must be between " + std::to_string(min) + " and " + std::to_string(max));
        return std::nullopt;
    }
    return number;
}

std::optional<std::int64_t> FormFields::OptionalInteger(const std::string& name, std::int64_t min,
                                                        std::int64_t max, std::int64_t fallback) {
    const auto value = Get(name);
    if (!value || value->empty()) return fallback;
    // The field is known to be present here, so RequiredInteger can fail only on its form or
    // range. The fallback itself is not held to min and max.
    return RequiredInteger(name, min, max);
}

std::optional<bool> FormFields::OptionalFlag(const std::string& name, bool fallback) {
    const auto value = Get(name);
    if (!value || value->empty()) return fallback;
    if (*value == "1" || *value == "true" || *value == "True") return true;
    if (*value == "0" || *value == "false" || *value == "False") return false;
    Fail("field " + name + " must be true or false");
    return std::nullopt;
}

}  // namespace Carrom::GameServer
