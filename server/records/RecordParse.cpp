#include "server/records/RecordParse.h"

namespace Carrom {

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error) {
    // Deep nesting is refused before parsing: the records are at most a few levels deep, and an
    // attacker-chosen depth would otherwise cost stack in the recursive parser. So is a document of
    // more values than the bounds of any record add up to: a few bytes per value ("{},") would
    // otherwise cost a hundred times their size as a parsed document, only to be refused then.
    int depth = 0;
    std::size_t values = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > 32) {
                error = "JSON nested too deeply";
                return std::nullopt;
            }
        } else if (c == '}' || c == ']')
            --depth;
        if ((c == ',' || c == '{' || c == '[') && ++values > kMaxJsonValues) {
            error = "JSON of more than " + std::to_string(kMaxJsonValues) + " values";
            return std::nullopt;
        }
    }
    auto document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    return document;
}

}  // namespace Carrom
