#pragma once
// Where the game finds its server and keeps its files. Values come from built-in defaults, then a
// settings file (JSON), then the command line, each overriding the one before:
//
//   --settings=<file>     settings file; default $XDG_CONFIG_HOME/carrom/settings.json, else
//                         ~/.config/carrom/settings.json, read only when it exists
//   --server-url=<url>    "serverBaseUrl"
//   --probe-url=<url>     "probeUrl"
//   --data-dir=<dir>      "dataDir"
//   --cache-dir=<dir>     "cacheDir"
//   --ca-file=<file>      "caFile"
//   --room-server-url=<url> "roomServerUrl"
//
// The file holds one JSON object with any of the keys above, "requestTimeoutSeconds", "contactMail",
// the social provider's "socialAuthorizeUrl", "socialTokenUrl", "socialGraphUrl", "socialClientId"
// and "logLevel"
// (the lowest level of log lines written: "debug", "info", "warning" or "error"; the program's
// --log-level overrides it); an unknown
// key is refused so that a misspelt one is not silently ignored. Command-line arguments that are not
// ours are left to their owners. Everything is checked on load and refused with a message.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Carrom {

struct Settings {
    // https, path ending in "/carrom/v1/", no query; plain http is accepted for a loopback host only
    // (a local development server). Empty: no server configured, so the game serves itself from an
    // embedded game server on a loopback port and sets this to its address.
    std::string serverBaseUrl;
    // A well-known public page; fetching it tells a server fault from being offline.
    std::string probeUrl = "https://www.example.com/";
    std::filesystem::path dataDir;  // preference file; default $XDG_DATA_HOME/carrom or ~/.local/share/carrom
    std::filesystem::path cacheDir;  // downloaded pictures; default $XDG_CACHE_HOME/carrom or ~/.cache/carrom
    std::filesystem::path caFile;    // PEM bundle trusted instead of the system store; empty: system store
    // The room service of online play: wss://HOST:PORT/, or ws:// for a loopback host. Empty: the
    // game runs the room service inside its own process on loopback and sets this to its address.
    std::string roomServerUrl;
    double requestTimeoutSeconds = 25;
    // Where the settings screen's help button writes to.
    std::string contactMail = "support@carrom.example";
    // The social login's provider: its authorization page, token and graph addresses (https, or http
    // on a loopback host) and this game's client id there. Empty: social login is off.
    std::string socialAuthorizeUrl, socialTokenUrl, socialGraphUrl, socialClientId;
    std::string logLevel = "warning";

    // Reads an environment variable; the real one is getenv.
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;
    static Environment ProcessEnvironment();

    struct Loaded;
    // `args` are the program's arguments after its name.
    static Loaded Load(const std::vector<std::string>& args, const Environment& env);

    bool HasServer() const { return !serverBaseUrl.empty(); }

    // The reason these settings are unusable, or "" when they are fine.
    std::string Validate() const;
};

struct Settings::Loaded {
    std::optional<Settings> settings;
    std::string error;  // set exactly when settings is not
};

}  // namespace Carrom
