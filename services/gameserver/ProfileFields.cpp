/*
 * Turns text sent by a device into values fit for a user row. The name, country and state
 * functions return an empty string for input they reject and leave the decision to the caller.
 * ApplyDeviceFields instead writes into the row itself and leaves any form error in the form.
 */
#include "services/gameserver/ProfileFields.h"

#include "common/Utf8Text.h"

namespace Carrom::GameServer::ProfileFields {

std::string CleanName(const std::string& name) {
    // Trimming comes before the length cut, so outer blanks use up none of the allowed characters.
    // For two spaces, "Ann" and a newline, first is 2 and last is 4, giving substr(2, 3).
    const auto first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = name.find_last_not_of(" \t\r\n");
    std::string trimmed = name.substr(first, last - first + 1);
    // Names are shown on one line.
    for (char& c : trimmed)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    // Form fields are valid UTF-8 already (FormFields refuses anything else).
    return std::string(Utf8Text::Prefix(trimmed, kMaxNameCharacters));
}

std::string KnownCountry(const GameContent& content, const std::string& name) {
    for (const auto& country : content.countries)
        if (country.name == name) return name;
    return {};
}

std::string KnownState(const GameContent& content, const std::string& country, const std::string& state) {
    for (const auto& c : content.countries)
        if (c.name == country)
            for (const auto& s : c.states)
                if (s.name == state) return state;
    return {};
}

bool AllowedImage(const UserRow& user, int imageId) {
    // The second test lets a user resend the picture already in the row: id 512 passes only when
    // user.imageId is 512.
    return (imageId >= 0 && imageId <= kMaxBuiltInAvatar) || imageId == user.imageId;
}

bool ApplyDeviceFields(FormFields& form, UserRow& user) {
    bool changed = false;
    auto apply = [&](const char* name, std::size_t maxLength, std::string& field) {
        if (!form.Has(name)) return;
        std::string value = form.OptionalText(name, maxLength);
        // Fields applied before a failing one stay changed, so check form.Failed() before storing
        // the row.
        if (form.Failed() || value == field) return;
        field = std::move(value);
        changed = true;
    };
    apply("device_id", 128, user.deviceId);
    apply("device_info", 4096, user.deviceInfo);
    apply("android_version", 32, user.androidVersion);
    apply("ios_version", 32, user.iosVersion);
    // An empty push token is a device that has none yet, not a request to forget the stored one.
    if (!form.OptionalText("android_token", 512).empty()) apply("android_token", 512, user.androidToken);
    if (!form.OptionalText("ios_token", 512).empty()) apply("ios_token", 512, user.iosToken);
    return changed;
}

}  // namespace Carrom::GameServer::ProfileFields
