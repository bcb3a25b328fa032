#pragma once
// Formatting, codes and small platform facts shared by the menus. Stateless: whatever a helper needs
// from the running game (clock, network, clipboard) comes from the Application handed in.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Application;
class Random;
}  // namespace engine

namespace Carrom {

struct Utility {
    // "Guest" and a number from 1000 to 9998.
    static std::string GetRandomUserName(engine::Random& random);
    // Empty for an empty name; the name when it has at most `NumberOfCharacter` characters; else its
    // first NumberOfCharacter - 1 characters and "..". Counts characters, not UTF-8 bytes.
    static std::string GetUserSortNames(std::string_view name, int NumberOfCharacter);
    // 999 -> "999", 1500 -> "1.5K", 250000 -> "2.5L", 12500000 -> "1.25Cr".
    static std::string GetCoinBalance(std::int64_t balance);
    // Linear map from the base range onto the destination range, capped at maxValueDest only.
    static float MapFloatValue(float minValueBase, float maxValueBase, float minValueDest, float maxValueDest,
                               float valueInBase);
    // The last `roomNameLength` digits of the seconds (with fraction, point removed) since
    // 2020-01-01 00:00:00 on the device's clock at `deviceNowMs`.
    static std::string RandomRoomCode(int roomNameLength, std::int64_t deviceNowMs);
    static std::string RandomRoomCode(int roomNameLength);

    // Puts the text on the clipboard and shows the toast "Code Copied".
    static void CopyCode(engine::Application& app, std::string_view text);
    // The share sheet (NativeUtility::Share).
    static void OnShare(engine::Application& app, std::string_view message, std::string_view packageName = {},
                        std::string_view imagePath = {});

    // MD5 of the text's ASCII bytes, 32 upper-case hex digits.
    static std::string CalculateMD5Hash(std::string_view input);
    // Standard Base64 of the UTF-8 bytes.
    static std::string Base64Encode(std::string_view plainText);

    // "ANDROID" on every build but an iPhone one.
    static std::string_view Plateform() { return "ANDROID"; }
    // Whether the platform reports any network (no traffic); false without an HTTP client.
    static bool IsNetworkAvaliable(engine::Application& app);
    // The device's UTC offset as "+05:30" / "-04:00".
    static std::string UtcOffsetText(int offsetMinutes);
};

}  // namespace Carrom
