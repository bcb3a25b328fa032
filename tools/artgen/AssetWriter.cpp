/*
 * Saves pictures and sounds below a root directory and describes them in a manifest there. Picture
 * and Sound record an entry only after its file has been saved, and failures are collected in
 * errors while the run goes on. Finish belongs after the last of them: it compares the previous
 * manifest with the entries recorded so far, deletes files that no longer have one, and only then
 * overwrites that manifest.
 */
#include "tools/artgen/AssetWriter.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <system_error>

namespace carrom::artgen {

namespace fs = std::filesystem;

AssetWriter::AssetWriter(fs::path root) : root(std::move(root)) {}

// Called after a successful save. If the size can't be read, the entry is still recorded with 0
// bytes, and the error list tells that apart from an empty file.
std::uintmax_t AssetWriter::SizeOf(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t bytes = fs::file_size(file, ec);
    if (ec) {
        errors.push_back("cannot read the size of " + file.string() + ": " + ec.message());
        return 0;
    }
    return bytes;
}

bool AssetWriter::MakeParent(const fs::path& file) {
    std::error_code ec;
    // Returns false also when the directory is already there, so only the error code tells a
    // failure.
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        errors.push_back("cannot create " + file.parent_path().string() + ": " + ec.message());
        return false;
    }
    return true;
}

void AssetWriter::Picture(std::string_view name, const Canvas& canvas, std::optional<NineSlice> border) {
    const std::string key(name);
    // The first picture of a name wins and its file is left alone; the second is reported, not
    // written over it.
    if (pictures.contains(key)) {
        errors.push_back("picture drawn twice: " + key);
        return;
    }
    const fs::path file = root / (key + ".png");
    if (!MakeParent(file)) return;
    if (std::string err = canvas.SavePng(file); !err.empty()) {
        errors.push_back(err);
        return;
    }
    pictures.emplace(key, PictureEntry{SizeOf(file), canvas.Width(), canvas.Height(), border});
}

void AssetWriter::Sound(std::string_view name, const Wave& wave, bool loop) {
    const std::string key(name);
    if (sounds.contains(key)) {
        errors.push_back("sound made twice: " + key);
        return;
    }
    // The key stays the bare name while the entry keeps the path relative to the root: a sound
    // named click is stored as Audio/click.wav.
    const std::string relative = "Audio/" + key + ".wav";
    const fs::path file = root / relative;
    if (!MakeParent(file)) return;
    if (std::string err = wave.SaveWav(file); !err.empty()) {
        errors.push_back(err);
        return;
    }
    sounds.emplace(key, SoundEntry{relative, SizeOf(file), wave.Seconds(), loop});
}

namespace {
// Names come back from the previous run's manifest; anything that could leave the asset root is ignored.
bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    // Compares whole path parts, so a/../b is refused but a name like a..b passes.
    for (const fs::path& part : fs::path(name)) {
        if (part == "..") return false;
    }
    return true;
}
}  // namespace

void AssetWriter::RemoveStale() {
    std::ifstream in(root / "manifest.json");
    if (!in) return;
    // With exceptions off, broken JSON comes back as a discarded value, and the cleanup is skipped
    // instead of ending the run.
    const nlohmann::json old = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (old.is_discarded() || !old.is_object()) return;
    std::error_code ec;
    if (auto it = old.find("pictures"); it != old.end() && it->is_object()) {
        for (const auto& [name, entry] : it->items()) {
            // The error code is not looked at, so a file that is already gone does not count as a
            // failure.
            if (SafeName(name) && !pictures.contains(name)) fs::remove(root / (name + ".png"), ec);
        }
    }
    if (auto it = old.find("sounds"); it != old.end() && it->is_object()) {
        for (const auto& [name, entry] : it->items()) {
            if (SafeName(name) && !sounds.contains(name)) fs::remove(root / "Audio" / (name + ".wav"), ec);
        }
    }
}

void AssetWriter::Finish() {
    // Must come before the manifest is opened below, since truncating it would lose the list of
    // old files.
    RemoveStale();
    nlohmann::json manifest = nlohmann::json::object();
    nlohmann::json& pics = manifest["pictures"] = nlohmann::json::object();
    for (const auto& [name, e] : pictures) {
        nlohmann::json entry = {
            {"file", name + ".png"}, {"bytes", e.bytes}, {"width", e.width}, {"height", e.height}};
        // Written only for pictures that have a border, in the order left, top, right, bottom.
        if (e.border) entry["border"] = {e.border->left, e.border->top, e.border->right, e.border->bottom};
        pics[name] = std::move(entry);
    }
    nlohmann::json& snd = manifest["sounds"] = nlohmann::json::object();
    for (const auto& [name, e] : sounds) {
        snd[name] = {{"file", e.file}, {"bytes", e.bytes}, {"seconds", e.seconds}, {"loop", e.loop}};
    }

    const fs::path file = root / "manifest.json";
    if (!MakeParent(file)) return;
    // Binary mode keeps the line ends the same on every platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << manifest.dump(2) << '\n';
    if (!out) errors.push_back("cannot write " + file.string());
}

}  // namespace carrom::artgen
