#pragma once
// The profile fields that login, sync and the profile editor send, checked against the content:
// names are trimmed and bounded, pictures are built-in avatars (or the user's own uploaded one),
// countries and states must be known ones.
#include "services/gameserver/FormFields.h"
#include "services/gameserver/GameContent.h"
#include "services/gameserver/GameStore.h"

#include <string>

namespace Carrom::GameServer::ProfileFields {

inline constexpr int kMaxBuiltInAvatar = 100;  // ids above are uploaded pictures
inline constexpr std::size_t kMaxNameCharacters = 20;

// Trimmed name, cut to kMaxNameCharacters characters (UTF-8 aware); "" when blank.
std::string CleanName(const std::string& name);
// A known country name, or "" when unknown.
std::string KnownCountry(const GameContent& content, const std::string& name);
// A state of that country, or "" when unknown.
std::string KnownState(const GameContent& content, const std::string& country, const std::string& state);
// Whether the user may show this picture id.
bool AllowedImage(const UserRow& user, int imageId);

// The device fields every account action may carry; absent ones leave the row unchanged.
// Returns true when the row changed.
bool ApplyDeviceFields(FormFields& form, UserRow& user);

}  // namespace Carrom::GameServer::ProfileFields
