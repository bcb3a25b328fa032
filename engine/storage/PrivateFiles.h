#pragma once
// Files only their user may read: what the game keeps on the device (an access token, the device
// identifier, pictures of other players) is created 0600, in directories created 0700, whichever
// part of the game gets there first. Failures are values; nothing throws.
#include <filesystem>
#include <string_view>

#include "engine/storage/StorageResult.h"

namespace engine {

// Makes every missing directory of `dir` with mode 0700. Directories that exist are left alone
// (a parent such as ~/.local/share is not the game's to change).
StorageStatus MakePrivateDirectories(const std::filesystem::path& dir);
// MakePrivateDirectories, and `dir` itself tightened to 0700 when it already exists looser: for the
// game's own data and cache directories, which another part may have created with the umask's mode.
StorageStatus MakePrivateDirectory(const std::filesystem::path& dir);
// Creates `path` as an empty 0600 file, or tightens an existing one to 0600; its content is kept.
StorageStatus MakePrivateFile(const std::filesystem::path& path);
// Writes `bytes` to a 0600 file beside `path` and renames it over `path`, so a reader sees the old
// content or the new, never part of it. The directory must exist.
StorageStatus WritePrivateFile(const std::filesystem::path& path, std::string_view bytes);
// Sets the process's file-creation mask to 077, so that files and directories that any part of the
// program creates afterwards (libraries included) are private. Call once at start, before any thread.
void UsePrivateFileModes();

}  // namespace engine
