/*
 * Turns names, balances, clock readings and offsets into short display text, and forwards
 * clipboard, sharing, hashing and network questions to the services that answer them. The text
 * helpers compute from their arguments alone, except the shorter RandomRoomCode, which supplies
 * the current device time, and the longer one, which also asks for the device's offset. Helpers
 * that need a running game look the service up in the Application on each call and keep nothing.
 */
#include "server/Utility.h"

#include <openssl/evp.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/Utf8Text.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/net/HttpClient.h"
#include "server/CallRestAPI.h"
#include "server/DateUtility.h"
#include "server/NativeUtility.h"

namespace Carrom {
namespace {

std::string Shortest(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string Utility::GetRandomUserName(engine::Random& random) {
    return "Guest" + std::to_string(random.Range(1000, 9999));
}

std::string Utility::GetUserSortNames(std::string_view name, int NumberOfCharacter) {
    if (name.empty()) return {};
    // Text that is not UTF-8 is cut before its first malformed sequence.
    const std::optional<size_t> length = Utf8Text::Length(name);
    // A limit below 1 returns the name whole, which also keeps the subtraction below from going
    // negative and wrapping to a huge size_t. Malformed text has no length and so is always
    // shortened, however brief it is.
    if (NumberOfCharacter < 1 || (length && *length <= static_cast<size_t>(NumberOfCharacter)))
        return std::string(name);
    // With a limit of 5, "Abcdefgh" becomes "Abcd..", one character longer than the limit; a
    // five-letter name is left whole.
    return std::string(Utf8Text::Prefix(name, static_cast<size_t>(NumberOfCharacter - 1))) + "..";
}

std::string Utility::GetCoinBalance(std::int64_t balance) {
    if (balance == 0) return "0";
    // Negative balances also end here, so -5000 stays "-5000" with no suffix.
    if (balance < 1000) return std::to_string(balance);
    // Each bound is where the next unit starts: 99999 gives "99.999K" and 100000 gives "1L".
    if (balance < 100000) return Shortest(static_cast<float>(balance) / 1000.0f) + "K";
    if (balance < 10000000) return Shortest(static_cast<float>(balance) / 100000.0f) + "L";
    return Shortest(static_cast<float>(balance) / 10000000.0f) + "Cr";
}

float Utility::MapFloatValue(float minValueBase, float maxValueBase, float minValueDest, float maxValueDest,
                             float valueInBase) {
    // The base bounds must differ, because their difference is the divisor. Mapping 0..10 onto
    // 0..100, the value 15 gives 150 and is capped to 100, while -5 gives -50 and is returned as
    // it is.
    const float mapped = minValueDest + (valueInBase - minValueBase) * (maxValueDest - minValueDest) /
                                            (maxValueBase - minValueBase);
    return mapped > maxValueDest ? maxValueDest : mapped;
}

std::string Utility::RandomRoomCode(int roomNameLength, std::int64_t deviceNowMs) {
    // 2020-01-01 00:00:00 UTC; the device's offset moves the epoch as its clock shows it.
    constexpr std::int64_t kEpochMs = 1577836800000;
    const std::int64_t localMs = deviceNowMs + DateUtility::DeviceOffsetMinutes() * 60'000LL - kEpochMs;
    char buffer[48];
    // Milliseconds are padded to three digits so that 7 ms reads as 007 after the seconds. llabs
    // keeps a second minus sign out of the middle when the clock stands before the epoch.
    std::snprintf(buffer, sizeof buffer, "%lld%03lld", static_cast<long long>(localMs / 1000),
                  static_cast<long long>(std::llabs(localMs % 1000)));
    std::string digits = buffer;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();  // a decimal fraction has no trailing zeros
    if (roomNameLength <= 0) return {};
    if (static_cast<int>(digits.size()) <= roomNameLength) return digits;
    // For 12345 s and 500 ms the digits are "12345500", trimmed to "123455"; a length of 4 then
    // yields "3455". Text shorter than the length was returned above without padding.
    return digits.substr(digits.size() - static_cast<size_t>(roomNameLength));
}

std::string Utility::RandomRoomCode(int roomNameLength) {
    return RandomRoomCode(roomNameLength, DateUtility::DeviceNowMs());
}

void Utility::CopyCode(engine::Application& app, std::string_view text) {
    quorvane::NativeUtility& native = quorvane::NativeUtility::Of(app);
    native.SetClipboardText(text);
    native.ShowToast("Code Copied");
}

void Utility::OnShare(engine::Application& app, std::string_view message, std::string_view packageName,
                      std::string_view imagePath) {
    quorvane::NativeUtility::Of(app).Share(message, packageName, imagePath);
}

std::string Utility::CalculateMD5Hash(std::string_view input) {
    return CallRestAPI::Md5Hex(input);
}

std::string Utility::Base64Encode(std::string_view plainText) {
    if (plainText.empty()) return {};
    // Every started group of three bytes takes four characters, and EVP_EncodeBlock also writes a
    // terminating NUL: 5 bytes need 8 + 1. The count it returns leaves the NUL out, so the resize
    // below drops it.
    std::string out(4 * ((plainText.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(plainText.data()),
                                        static_cast<int>(plainText.size()));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

bool Utility::IsNetworkAvaliable(engine::Application& app) {
    const engine::HttpClient* http = app.Find<engine::HttpClient>();
    return http && http->IsNetworkReachable();
}

std::string Utility::UtcOffsetText(int offsetMinutes) {
    char buffer[16];
    // The sign is printed separately because dividing -30 by 60 gives 0 and would lose it; this
    // way -30 reads "-00:30".
    const int magnitude = std::abs(offsetMinutes);
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return buffer;
}

}  // namespace Carrom
