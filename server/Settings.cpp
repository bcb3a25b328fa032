/*
 * Builds the program's settings from built-in defaults, an optional JSON file, command-line flags
 * and environment-derived directories, then checks the merged result. Load runs the layers in that
 * order, so a later one overrides an earlier one, and it returns either complete settings or one
 * error message, never both. The helpers in the unnamed namespace follow one convention: an empty
 * string means success and anything else is the message for the user. The address checks share
 * SplitUrl, and the environment is read through a passed-in function, so Load can run without the
 * real process environment.
 */
#include "server/Settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace Carrom {
namespace fs = std::filesystem;

namespace {

// The host has no port, and an IPv6 literal keeps its brackets. The path is empty when the address
// has none.
struct UrlParts {
    std::string scheme, host, path, rest;  // rest: query and fragment, with their marks
};

// Enough of RFC 3986 to check an address we are about to trust with a token.
std::optional<UrlParts> SplitUrl(std::string_view url) {
    // The cast matters where char is signed: without it, bytes of 0x80 and above would be negative
    // and refused along with spaces and control characters.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    UrlParts parts;
    parts.scheme = std::string(url.substr(0, schemeEnd));
    std::string_view tail = url.substr(schemeEnd + 3);
    // With no such mark hostEnd is npos, and substr then takes the whole tail as the authority.
    const auto hostEnd = tail.find_first_of("/?#");
    std::string_view authority = tail.substr(0, hostEnd);
    if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no credentials in settings
    // The brackets are handled first because an IPv6 literal contains colons itself: "[::1]:8080"
    // gives "[::1]", while cutting at the first colon would give "[".
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parts.host = std::string(authority.substr(0, close + 1));
    } else {
        parts.host = std::string(authority.substr(0, authority.find(':')));
    }
    if (parts.host.empty()) return std::nullopt;
    if (hostEnd != std::string_view::npos) {
        std::string_view after = tail.substr(hostEnd);
        const auto restStart = after.find_first_of("?#");
        parts.path = std::string(after.substr(0, restStart));
        if (restStart != std::string_view::npos) parts.rest = std::string(after.substr(restStart));
    }
    return parts;
}

bool IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::string CheckServerUrl(const std::string& url) {
    const auto parts = SplitUrl(url);
    if (!parts || (parts->scheme != "https" && parts->scheme != "http"))
        return "serverBaseUrl \"" + url + "\" is not an http(s) address";
    if (parts->scheme == "http" && !IsLoopback(parts->host))
        return "serverBaseUrl \"" + url + "\" must use https (plain http only for a loopback host)";
    if (!parts->rest.empty()) return "serverBaseUrl \"" + url + "\" must not carry a query or fragment";
    // Only the end is fixed, so a prefix is allowed: "/eu/carrom/v1/" passes, while "/carrom/v1"
    // without the last slash is refused.
    if (!parts->path.ends_with("/carrom/v1/"))
        return "serverBaseUrl \"" + url + "\" must end in \"/carrom/v1/\"";
    return {};
}

std::string CheckRoomServerUrl(const std::string& url) {
    const auto parts = SplitUrl(url);
    if (!parts || (parts->scheme != "wss" && parts->scheme != "ws"))
        return "roomServerUrl \"" + url + "\" is not a ws(s) address";
    if (parts->scheme == "ws" && !IsLoopback(parts->host))
        return "roomServerUrl \"" + url + "\" must use wss (plain ws only for a loopback host)";
    if (!parts->rest.empty()) return "roomServerUrl \"" + url + "\" must not carry a query or fragment";
    return {};
}

// Looser than the server check: plain http is accepted for any host, and so are a query and any
// path. An empty address fails, since it has no "://".
std::string CheckProbeUrl(const std::string& url) {
    const auto parts = SplitUrl(url);
    if (!parts || (parts->scheme != "https" && parts->scheme != "http"))
        return "probeUrl \"" + url + "\" is not an http(s) address";
    return {};
}

// A variable that is unset, empty or relative is passed over. XDG_DATA_HOME=/d gives /d/carrom;
// without it HOME=/h gives /h/.local/share/carrom. The fallback must be relative, because
// appending an absolute path would replace HOME.
std::optional<fs::path> UnderHome(const Settings::Environment& env, const char* xdgVariable,
                                  const char* fallback) {
    if (auto xdg = env(xdgVariable); xdg && !xdg->empty() && fs::path(*xdg).is_absolute())
        return fs::path(*xdg) / "carrom";
    if (auto home = env("HOME"); home && !home->empty() && fs::path(*home).is_absolute())
        return fs::path(*home) / fallback / "carrom";
    return std::nullopt;
}

// Applies one JSON settings object; returns an error message or "".
std::string ApplyFile(Settings& s, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read settings file " + file.string();
    std::stringstream text;
    text << in.rdbuf();
    // The false argument turns parse exceptions off, so malformed or empty text comes back as a
    // discarded value and is reported below.
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return "settings file " + file.string() + " is not a JSON object";
    // Values are stored as they are met, so an error can leave s half changed; Load drops s in
    // that case. Unknown keys are errors, which makes a misspelt name visible.
    for (const auto& [key, value] : json.items()) {
        const std::string where = "settings file " + file.string() + ": \"" + key + "\"";
        // The one numeric setting, so it must be handled before the string test below. Its range
        // is left to Validate.
        if (key == "requestTimeoutSeconds") {
            if (!value.is_number()) return where + " must be a number";
            s.requestTimeoutSeconds = value.get<double>();
            continue;
        }
        if (!value.is_string()) return where + " must be a string";
        const std::string v = value.get<std::string>();
        if (key == "serverBaseUrl")
            s.serverBaseUrl = v;
        else if (key == "probeUrl")
            s.probeUrl = v;
        else if (key == "dataDir")
            s.dataDir = v;
        else if (key == "cacheDir")
            s.cacheDir = v;
        else if (key == "caFile")
            s.caFile = v;
        else if (key == "logLevel")
            s.logLevel = v;
        else if (key == "roomServerUrl")
            s.roomServerUrl = v;
        else if (key == "contactMail")
            s.contactMail = v;
        else if (key == "socialAuthorizeUrl")
            s.socialAuthorizeUrl = v;
        else if (key == "socialTokenUrl")
            s.socialTokenUrl = v;
        else if (key == "socialGraphUrl")
            s.socialGraphUrl = v;
        else if (key == "socialClientId")
            s.socialClientId = v;
        else
            return where + " is not a setting";
    }
    return {};
}

}  // namespace

Settings::Environment Settings::ProcessEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // The name is copied because a string_view need not end in a null. A variable set to
        // nothing yields an empty string, not nullopt.
        const char* value = std::getenv(std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

Settings::Loaded Settings::Load(const std::vector<std::string>& args, const Environment& env) {
    struct Flag {
        std::string_view name;
        std::optional<std::string> value;
    };
    // The code below picks flags by index, so this order must match it; add new ones at the end.
    Flag flags[] = {{"--settings", {}},  {"--server-url", {}}, {"--probe-url", {}},      {"--data-dir", {}},
                    {"--cache-dir", {}}, {"--ca-file", {}},    {"--room-server-url", {}}};
    for (size_t i = 0; i < args.size(); ++i) {
        for (Flag& flag : flags) {
            const std::string& arg = args[i];
            if (arg == flag.name) {
                if (i + 1 >= args.size()) return {std::nullopt, std::string(flag.name) + " needs a value"};
                flag.value = args[++i];
            } else if (arg.size() > flag.name.size() && arg.starts_with(flag.name) &&
                       arg[flag.name.size()] == '=') {
                // For "--data-dir=/tmp/c" the name has 10 characters, position 10 holds "=", and
                // the value starts at 11. A repeated flag overwrites the earlier value.
                flag.value = arg.substr(flag.name.size() + 1);
            }
        }
    }

    Settings s;
    // A file named by the flag must be readable and replaces the default one. The default file may
    // be absent, and the error_code overload makes a failed lookup count as absent instead of
    // throwing.
    if (flags[0].value) {
        if (auto error = ApplyFile(s, *flags[0].value); !error.empty()) return {std::nullopt, error};
    } else if (auto configDir = UnderHome(env, "XDG_CONFIG_HOME", ".config")) {
        std::error_code ec;
        if (fs::exists(*configDir / "settings.json", ec))
            if (auto error = ApplyFile(s, *configDir / "settings.json"); !error.empty())
                return {std::nullopt, error};
    }
    if (flags[1].value) s.serverBaseUrl = *flags[1].value;
    if (flags[2].value) s.probeUrl = *flags[2].value;
    if (flags[3].value) s.dataDir = *flags[3].value;
    if (flags[4].value) s.cacheDir = *flags[4].value;
    if (flags[5].value) s.caFile = *flags[5].value;
    if (flags[6].value) s.roomServerUrl = *flags[6].value;

    // Defaults are worked out only if neither file nor flag gave a directory, so HOME may be
    // missing when both directories are set explicitly.
    if (s.dataDir.empty()) {
        auto dir = UnderHome(env, "XDG_DATA_HOME", ".local/share");
        if (!dir) return {std::nullopt, "no data directory: set HOME, XDG_DATA_HOME or --data-dir"};
        s.dataDir = *dir;
    }
    if (s.cacheDir.empty()) {
        auto dir = UnderHome(env, "XDG_CACHE_HOME", ".cache");
        if (!dir) return {std::nullopt, "no cache directory: set HOME, XDG_CACHE_HOME or --cache-dir"};
        s.cacheDir = *dir;
    }
    // Checking only after the merge means a bad address in the file does no harm when a flag
    // replaces it.
    if (auto error = s.Validate(); !error.empty()) return {std::nullopt, error};
    return {std::move(s), {}};
}

// Returns the first problem found, or an empty string. The server and room addresses are checked
// only when configured, the probe address in every case.
std::string Settings::Validate() const {
    if (HasServer())
        if (auto error = CheckServerUrl(serverBaseUrl); !error.empty()) return error;
    if (auto error = CheckProbeUrl(probeUrl); !error.empty()) return error;
    if (!roomServerUrl.empty())
        if (auto error = CheckRoomServerUrl(roomServerUrl); !error.empty()) return error;
    // Nothing expands "~" here, so "~/carrom" counts as relative and is refused.
    if (!dataDir.is_absolute()) return "dataDir \"" + dataDir.string() + "\" must be an absolute path";
    if (!cacheDir.is_absolute()) return "cacheDir \"" + cacheDir.string() + "\" must be an absolute path";
    if (!caFile.empty() && !caFile.is_absolute())
        return "caFile \"" + caFile.string() + "\" must be an absolute path";
    if (logLevel != "debug" && logLevel != "info" && logLevel != "warning" && logLevel != "error")
        return "logLevel must be debug, info, warning or error, not \"" + logLevel + "\"";
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too. 300 passes, 0 does not.
    if (!(requestTimeoutSeconds > 0 && requestTimeoutSeconds <= 300))
        return "requestTimeoutSeconds must be more than 0 and at most 300";
    // A plausibility test only: "a@b" passes, while an empty value or "a b@c" does not.
    if (contactMail.find('@') == std::string::npos ||
        contactMail.find_first_of(" \t\r\n<>\"?&") != std::string::npos)
        return "contactMail \"" + contactMail + "\" is not a mail address";
    for (const auto& [name, url] :
         {std::pair{"socialAuthorizeUrl", &socialAuthorizeUrl}, std::pair{"socialTokenUrl", &socialTokenUrl},
          std::pair{"socialGraphUrl", &socialGraphUrl}}) {
        // Each social address is optional on its own; no check requires all three together.
        if (url->empty()) continue;
        const bool https = url->rfind("https://", 0) == 0;
        const bool loopback =
            url->rfind("http://127.0.0.1:", 0) == 0 || url->rfind("http://localhost:", 0) == 0;
        if (!https && !loopback)
            return std::string(name) + " \"" + *url +
                   "\" must be https (plain http only for a loopback host)";
    }
    return {};
}

}  // namespace Carrom
