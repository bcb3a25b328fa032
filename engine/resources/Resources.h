#pragma once
// The game's resources, found by exact name under an ordered list of root folders (the generated
// asset folder first, then committed data). Names are paths relative to a root without the extension:
// "Board/Board", "Striker/Striker/Common", "CarromDesign/Local/Carrom". Matching is case-sensitive and
// the first root that holds a name wins.
//
// Names can come from outside (a striker design named by the server), so a name that could leave the
// roots (absolute, "..", backslashes, empty parts) is refused. A missing, refused or broken resource
// gives an empty result; lastError() says why and the reason is logged once per name.
// Main thread only.
#include <array>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/resources/Picture.h"
#include "engine/resources/PictureCodec.h"

namespace engine {

class Application;

// "2" before "10": digit runs compare by value, everything else byte by byte.
bool NaturalLess(std::string_view a, std::string_view b);

class Resources {
public:
    // Decoded pictures by file, shared by the Resources of several Applications in one thread (a run
    // of headless games builds one Application per game; each would decode the same files again).
    // Pictures never change once made, so sharing them is safe.
    struct SharedPictures {
        std::unordered_map<std::string, std::shared_ptr<const Picture>> byFile;
    };

    explicit Resources(std::vector<std::filesystem::path> roots = {},
                       std::shared_ptr<SharedPictures> shared = {});
    ~Resources();

    // Registers the app's Resources service over `roots`.
    static Resources& Install(Application& app, std::vector<std::filesystem::path> roots);
    // The installed service (asserts it was installed).
    static Resources& Of(Application& app);

    void AddRoot(std::filesystem::path root);  // searched after the roots already present
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

    // Why `name` cannot be a resource name, or nullopt when it can.
    static std::optional<std::string> CheckName(std::string_view name);

    // The file for `name` with the first extension of `extensions` that exists ("" = the name as is).
    std::optional<std::filesystem::path> Resolve(std::string_view name,
                                                 std::initializer_list<std::string_view> extensions) const;

    // Tries name.json, name.txt, then the name as is.
    std::optional<std::string> LoadText(std::string_view name);
    // LoadText parsed as JSON; a parse error is reported with its position.
    std::optional<nlohmann::json> LoadJson(std::string_view name);
    // name.png (or name itself when it carries an extension), decoded once and cached. The nine-slice
    // border comes from the root's manifest.json when it lists one.
    std::shared_ptr<const Picture> LoadPicture(std::string_view name);
    // Starts decoding these pictures on a thread of their own while the caller goes on (opening the
    // window, say); LoadPicture of one of them then waits for it instead of decoding it again. Names
    // that are refused or missing are left to LoadPicture to report.
    void Prefetch(std::initializer_list<std::string_view> names);
    // Every PNG directly inside the folder, in natural order of file name ("2" before "10"). Each
    // picture is named "<folder>/<file stem>". Empty when the folder is missing or holds none. The
    // files are decoded on several threads.
    std::vector<std::shared_ptr<const Picture>> LoadPictureFolder(std::string_view name);

    // The reason the last failed load failed (empty before any failure).
    const std::string& lastError() const { return lastError_; }

    void ClearCache();

private:
    void Fail(std::string_view kind, std::string_view name, std::string why);
    // The file and border of picture `key` (already checked), in the first root that holds it.
    std::optional<PictureFile> FindPicture(const std::string& key);
    std::array<int, 4> BorderFor(const std::filesystem::path& root, const std::string& name);
    std::string RootList() const;

    std::vector<std::filesystem::path> roots_;
    std::shared_ptr<SharedPictures> shared_;
    std::unordered_map<std::string, std::shared_ptr<const Picture>> pictures_;
    std::unordered_map<std::string, std::future<std::shared_ptr<const Picture>>> prefetching_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<const Picture>>> folders_;
    // Per root: picture name → border, read from manifest.json on first use.
    std::map<std::filesystem::path, std::unordered_map<std::string, std::array<int, 4>>> borders_;
    std::unordered_set<std::string> reported_;
    std::string lastError_;
};

}  // namespace engine
