#pragma once
// The generator's drawing jobs. Each draws one family of pictures (or the sounds) and hands them to the
// writer; none depends on another, and each seeds its own randomness, so their order does not matter.

#include "tools/artgen/AssetWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace carrom::artgen {

struct ArtContext {
    AssetWriter& out;
};

void DrawBoardArt(ArtContext& ctx);    // Board/..., the board and its overlays
void DrawPieceArt(ArtContext& ctx);    // Men/..., Striker/Striker/..., Striker/StrikerPower/...
void DrawAvatarArt(ArtContext& ctx);   // UISprite/Avatar/<id>, Bot
void DrawFlagArt(ArtContext& ctx);     // Flag/<country name>
void DrawIconArt(ArtContext& ctx);     // Icons/<name>, Indicator/...
void DrawUiArt(ArtContext& ctx);       // UI/..., UISprite/Crown/..., UISprite/DailyBonusSprite/...
void DrawEmojiArt(ArtContext& ctx);    // Sprite/EmojiSprites/1..12/<frame>
void DrawTableArt(ArtContext& ctx);    // UISprite/OnlineClubSprites/<table>, UISprite/Searching/<frame>
void DrawHouseAdArt(ArtContext& ctx);  // HouseAds/<creative>/Banner, /Rectangle, /FullScreen
void MakeSounds(ArtContext& ctx);      // Audio/<AudioKey>.wav

// Every country with a flag picture, in the order the game lists them.
std::vector<std::string> FlagCountryNames();

// Runs every job into `root` and writes its manifest. Returns the failures; empty means every file was
// written. Single-threaded and seeded: the same root gets the same bytes on every run.
std::vector<std::string> GenerateAssets(const std::filesystem::path& root);

}  // namespace carrom::artgen
