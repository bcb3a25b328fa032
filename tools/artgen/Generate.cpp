/*
 * Runs the drawing steps and then the sounds through one shared writer, calls Finish once after
 * them, and returns the writer's errors.
 */
#include "tools/artgen/Art.h"

namespace carrom::artgen {

std::vector<std::string> GenerateAssets(const std::filesystem::path& root) {
    AssetWriter out{root};
    ArtContext ctx{out};
    DrawBoardArt(ctx);
    DrawPieceArt(ctx);
    DrawAvatarArt(ctx);
    DrawFlagArt(ctx);
    DrawIconArt(ctx);
    DrawUiArt(ctx);
    DrawEmojiArt(ctx);
    DrawHouseAdArt(ctx);
    DrawTableArt(ctx);
    MakeSounds(ctx);
    out.Finish();
    return out.Errors();
}

}  // namespace carrom::artgen
