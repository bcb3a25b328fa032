#include "server/AnswerRedaction.h"

#include <algorithm>
#include <cctype>

#include "server/records/RecordParse.h"

namespace Carrom {
namespace {

// Recursion is bounded by the nesting that ParseJsonText lets through.
void RedactJson(nlohmann::json& value) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (IsSecretKey(key) && !member.is_object() && !member.is_array())
                member = "<redacted>";
            else
                RedactJson(member);
        }
    } else if (value.is_array()) {
        for (auto& member : value) RedactJson(member);
    }
}

}  // namespace

bool IsSecretKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("token") != std::string::npos || lower.find("password") != std::string::npos ||
           lower.find("secret") != std::string::npos ||
           // A rewarded view's ticket pays a reward: as good as a token while unused.
           lower.find("ticket") != std::string::npos;
}

std::string RedactAnswer(std::string_view body) {
    std::string error;
    auto json = ParseJsonText(body, error);
    if (!json) return "(" + std::to_string(body.size()) + " bytes, not JSON)";
    RedactJson(*json);
    return json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Carrom
