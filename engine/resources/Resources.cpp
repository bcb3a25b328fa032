/*
 * Finds assets by name under an ordered list of root folders and returns them as text, JSON or
 * decoded pictures. Names are checked before they are joined to a root, and the first root with a
 * match wins. Pictures pass through several stores: those already loaded, those still decoding in
 * the background, and an optional store shared beyond this object. Failures come back as empty
 * results, with the reason kept in lastError_ and logged once per kind and name.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/resources/PictureCodec.h"

namespace engine {
namespace fs = std::filesystem;

// Orders strings so that runs of digits compare as numbers: "a2" comes before "a10". Other
// characters compare as unsigned bytes, so case matters.
bool NaturalLess(std::string_view a, std::string_view b) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            // Compare by value without overflow: strip leading zeros, then length, then digits.
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            // For "007" against "12" this leaves "7" and "12", and the shorter one is the smaller
            // number. A run of zeros keeps its last digit, so "000" compares as "0". With equal
            // lengths, plain text order is also numeric order.
            const std::string_view da = a.substr(si, ei - si), db = b.substr(sj, ej - sj);
            if (da.size() != db.size()) return da.size() < db.size();
            if (da != db) return da < db;
            // Equal values: fewer leading zeros first, so the order is still total.
            if (ei - i != ej - j) return ei - i < ej - j;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // One string has run out, so the one with less left sorts first: "a" before "a1". Equal
    // strings give false, which std::sort requires.
    return a.size() - i < b.size() - j;
}

Resources::Resources(std::vector<fs::path> roots, std::shared_ptr<SharedPictures> shared)
    : roots_(std::move(roots)), shared_(std::move(shared)) {}
// Background decodes own their file data and do not touch this object, but they are waited for so
// that none is still running once it is gone.
Resources::~Resources() {
    for (auto& [_, pending] : prefetching_)
        if (pending.valid()) pending.wait();
}

// Starts decoding pictures in the background, for LoadPicture to collect later. Bad or missing
// names are passed over without a log line; LoadPicture reports them if they are really asked for.
void Resources::Prefetch(std::initializer_list<std::string_view> names) {
    std::vector<PictureFile> files;
    for (std::string_view name : names) {
        std::string key(name);
        if (pictures_.count(key) || prefetching_.count(key) || CheckName(name)) continue;
        // The lookup stays on the calling thread because it can fill borders_, which has no lock.
        // Only the decoding moves to other threads.
        if (std::optional<PictureFile> file = FindPicture(key)) files.push_back(std::move(*file));
    }
    if (files.empty()) return;
    PreparePictureDecoding();
    for (PictureFile& file : files) {
        std::string key = file.name;
        prefetching_.emplace(std::move(key), std::async(std::launch::async, [file = std::move(file)] {
                                 return LoadPictureFile(file.name, file.path, file.border);
                             }));
    }
}

Resources& Resources::Install(Application& app, std::vector<fs::path> roots) {
    return app.services().Register<Resources>(std::make_shared<Resources>(std::move(roots)));
}

Resources& Resources::Of(Application& app) {
    return app.Get<Resources>();
}

// The new root is searched last, so it supplies only what earlier roots lack. Pictures and folders
// already cached are unaffected.
void Resources::AddRoot(fs::path root) {
    roots_.push_back(std::move(root));
}

// Returns the reason a name is refused, or nullopt when it is fine, so a result that tests true
// means a bad name. Refusing absolute names and ".." parts keeps the joined path from climbing out
// of a root by its spelling.
std::optional<std::string> Resources::CheckName(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.front() == '/') return "the name must be relative to the asset folder";
    if (name.find('\\') != std::string_view::npos) return "the name uses '\\'; parts are separated by '/'";
    if (name.find('\0') != std::string_view::npos) return "the name holds a NUL character";
    size_t begin = 0;
    // The <= lets a trailing slash be caught: for "a/" the second round starts at the end of the
    // name and finds an empty part.
    while (begin <= name.size()) {
        size_t end = name.find('/', begin);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(begin, end - begin);
        if (part.empty()) return "the name has an empty part";
        if (part == "." || part == "..") return "the name may not use '.' or '..'";
        begin = end + 1;
    }
    return std::nullopt;
}

std::optional<fs::path> Resources::Resolve(std::string_view name,
                                           std::initializer_list<std::string_view> extensions) const {
    if (CheckName(name)) return std::nullopt;
    std::error_code ec;
    // Roots are the outer loop, so any accepted extension in an earlier root beats a preferred one
    // in a later root. Passing ec makes a file system error count as no match instead of throwing.
    for (const fs::path& root : roots_) {
        for (std::string_view ext : extensions) {
            fs::path p = root / (std::string(name) + std::string(ext));
            if (fs::is_regular_file(p, ec)) return p;
        }
    }
    return std::nullopt;
}

std::string Resources::RootList() const {
    if (roots_.empty()) return "no asset folder is set";
    std::string out = "looked in ";
    for (size_t i = 0; i < roots_.size(); ++i) out += (i ? ", " : "") + roots_[i].string();
    return out;
}

// lastError_ is updated on each call, but the log line appears only the first time a kind and name
// fail, even if the reason differs later. This keeps a name requested again and again from
// flooding the log.
void Resources::Fail(std::string_view kind, std::string_view name, std::string why) {
    lastError_ = std::string(kind) + " \"" + std::string(name) + "\": " + why;
    if (reported_.insert(std::string(kind) + ":" + std::string(name)).second)
        LogWarning("resource " + lastError_);
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    if (auto bad = CheckName(name)) {
        Fail("text", name, "refused: " + *bad);
        return std::nullopt;
    }
    // The bare name is tried last: "rules" looks for rules.json, then rules.txt, then rules.
    auto path = Resolve(name, {".json", ".txt", ""});
    if (!path) {
        Fail("text", name, "not found (" + RootList() + ")");
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        Fail("text", name, "cannot read " + path->string());
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view name) {
    auto text = LoadText(name);
    // LoadText has already recorded and logged this failure.
    if (!text) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        // Parse again with exceptions for the position of the error; only on this failure path.
        std::string why = "invalid JSON";
        try {
            j = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::parse_error& e) {
            why = e.what();
        }
        Fail("JSON", name, why);
        return std::nullopt;
    }
    return j;
}

// Gives the nine-slice border that a root's manifest lists for a picture, or zeros if it lists
// none. The manifest is read once per root; a missing or invalid one leaves an empty table, so it
// is not opened again until ClearCache.
std::array<int, 4> Resources::BorderFor(const fs::path& root, const std::string& name) {
    auto it = borders_.find(root);
    if (it == borders_.end()) {
        it = borders_.emplace(root, std::unordered_map<std::string, std::array<int, 4>>{}).first;
        std::ifstream in(root / "manifest.json", std::ios::binary);
        if (in) {
            const nlohmann::json m = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
            const auto pics = m.is_object() ? m.find("pictures") : m.end();
            if (!m.is_discarded() && m.is_object() && pics != m.end() && pics->is_object()) {
                for (const auto& [picture, entry] : pics->items()) {
                    const auto b = entry.is_object() ? entry.find("border") : entry.end();
                    // A malformed entry is skipped on its own, and the rest of the manifest still
                    // counts.
                    if (!entry.is_object() || b == entry.end() || !b->is_array() || b->size() != 4) continue;
                    std::array<int, 4> border{};
                    bool ok = true;
                    for (size_t k = 0; k < 4; ++k) {
                        // Once ok turns false it stays false, so a border is stored only if all
                        // four values are integers of zero or more.
                        ok = ok && (*b)[k].is_number_integer() && (*b)[k].get<int>() >= 0;
                        if (ok) border[k] = (*b)[k].get<int>();
                    }
                    if (ok) it->second.emplace(picture, border);
                }
            }
        }
    }
    auto found = it->second.find(name);
    return found == it->second.end() ? std::array<int, 4>{} : found->second;
}

std::optional<PictureFile> Resources::FindPicture(const std::string& key) {
    const bool hasExtension = fs::path(key).has_extension();
    std::error_code ec;
    for (const fs::path& root : roots_) {
        static constexpr std::string_view kAsIs[] = {"", ".png"};
        // A name with an extension is tried as it stands and then with ".png", so "icon.v2" can
        // still find icon.v2.png. A name without one is tried only with ".png".
        const std::span<const std::string_view> extensions =
            hasExtension ? std::span(kAsIs) : std::span(kAsIs).subspan(1);
        for (std::string_view ext : extensions) {
            fs::path path = root / (key + std::string(ext));
            if (!fs::is_regular_file(path, ec)) continue;
            // Manifest entries are looked up without the file extension: "ui/button.png" and
            // "ui/button" both ask for "ui/button". If ".png" was appended here, the key is
            // already in that form and any dot in it belongs to the name.
            const std::string stem =
                hasExtension && ext.empty() ? fs::path(key).replace_extension().string() : key;
            return PictureFile{key, std::move(path), BorderFor(root, stem)};
        }
    }
    return std::nullopt;
}

// Returns the picture for name, from the cheapest source that has it: this object's cache, a
// background decode, the shared store, then the disk. Failures are not cached, so a later call
// tries again.
std::shared_ptr<const Picture> Resources::LoadPicture(std::string_view name) {
    std::string key(name);
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
    if (auto it = prefetching_.find(key); it != prefetching_.end()) {
        // get() blocks until the background decode is done and empties the future, so the entry
        // has to be erased next.
        auto picture = it->second.get();
        prefetching_.erase(it);
        if (picture) {
            pictures_.emplace(key, picture);
            return picture;
        }
        // A failed decode is reported by the ordinary path below.
    }
    if (auto bad = CheckName(name)) {
        Fail("picture", name, "refused: " + *bad);
        return nullptr;
    }
    const std::optional<PictureFile> file = FindPicture(key);
    if (!file) {
        Fail("picture", name, "not found (" + RootList() + ")");
        return nullptr;
    }
    std::shared_ptr<const Picture>* shared = nullptr;
    if (shared_) {
        // The file and its border together name a decoded picture; the name it was asked by does not.
        shared = &shared_->byFile[file->path.string() + "|" + std::to_string(file->border[0]) + "," +
                                  std::to_string(file->border[1]) + "," + std::to_string(file->border[2]) +
                                  "," + std::to_string(file->border[3])];
        // A picture carries the name it was loaded by, so a shared one is reused only if that
        // matches. "icon" and "icon.png" can reach the same file and slot; asking for the other
        // name decodes again and replaces the slot below.
        if (*shared && (*shared)->name == key) {
            pictures_.emplace(key, *shared);
            return *shared;
        }
    }
    auto picture = LoadPictureFile(key, file->path, file->border);
    if (!picture) {
        Fail("picture", name, "cannot decode " + file->path.string());
        return nullptr;
    }
    pictures_.emplace(key, picture);
    if (shared) *shared = picture;
    return picture;
}

// Loads the PNG files directly inside a folder, in natural name order. The first root whose folder
// holds a PNG decides the list, and folders of the same name in later roots are not merged in.
// Only a complete result is cached.
std::vector<std::shared_ptr<const Picture>> Resources::LoadPictureFolder(std::string_view name) {
    std::string key(name);
    if (auto it = folders_.find(key); it != folders_.end()) return it->second;
    if (auto bad = CheckName(name)) {
        Fail("picture folder", name, "refused: " + *bad);
        return {};
    }
    std::error_code ec;
    for (const fs::path& root : roots_) {
        const fs::path dir = root / key;
        if (!fs::is_directory(dir, ec)) continue;
        std::vector<std::string> stems;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            std::string ext = entry.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (ext == ".png") stems.push_back(entry.path().stem().string());
        }
        // An empty folder does not end the search, so a later root can still supply the pictures.
        if (stems.empty()) continue;
        std::sort(stems.begin(), stems.end(),
                  [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
        // A folder is a set of same-sized pictures (avatars, designs) wanted together: decoded side by
        // side on several threads, which takes a folder of forty from 60 ms to a fraction of it.
        std::vector<PictureFile> files;
        for (const std::string& stem : stems) {
            const std::string name = key + "/" + stem;
            // Pictures already loaded keep their existing object, and only the others are decoded
            // in the batch.
            if (pictures_.count(name) || CheckName(name)) continue;
            if (std::optional<PictureFile> file = FindPicture(name)) files.push_back(std::move(*file));
        }
        const auto decoded = LoadPictureFiles(files);
        for (size_t i = 0; i < files.size(); ++i)
            if (decoded[i]) pictures_.emplace(files[i].name, decoded[i]);
        std::vector<std::shared_ptr<const Picture>> out;
        // Successful batch decodes are found in pictures_ here. One that failed takes the full
        // route through LoadPicture, which tries once more and records the reason.
        for (const std::string& stem : stems)
            if (auto p = LoadPicture(key + "/" + stem)) out.push_back(std::move(p));
        // The result is all or nothing, so a caller never gets a list with a gap that shifts later
        // positions. The message is built from lastError_ before Fail overwrites it.
        if (out.size() != stems.size()) {
            Fail("picture folder", name, "a picture inside cannot be loaded: " + lastError_);
            return {};
        }
        folders_.emplace(key, out);
        return out;
    }
    Fail("picture folder", name, "not found or holds no PNG (" + RootList() + ")");
    return {};
}

// Drops this object's pictures, folder lists and manifest borders, so later calls look at the
// files again. Pictures still held elsewhere stay alive through their shared pointers. The shared
// store is left alone and can still answer for the same file, border and name, and failures
// already logged stay marked as reported.
void Resources::ClearCache() {
    for (auto& [_, pending] : prefetching_)
        if (pending.valid()) pending.wait();
    prefetching_.clear();
    pictures_.clear();
    folders_.clear();
    borders_.clear();
}

}  // namespace engine
