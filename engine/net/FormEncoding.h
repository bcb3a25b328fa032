#pragma once
// application/x-www-form-urlencoded, as browsers write it: letters, digits and "*-._" stay, a blank
// becomes "+", every other byte is %XX (upper-case hex).
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"

namespace engine {

std::string FormEscape(std::string_view text);
// "k1=v1&k2=v2" in the order of `fields`.
std::string EncodeForm(const FormFields& fields);

}  // namespace engine
