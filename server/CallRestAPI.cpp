/*
 * Sends the game's actions as form POSTs and fetches user pictures through an on-disk cache, as
 * routines that wait on the frame loop instead of blocking it. Install registers an HTTP client
 * and then this client with the Application, and requests look the HTTP client up there when they
 * start. An action that fails is followed by a probe of a second address, and the two outcomes
 * together give the result code. LoadSprite chooses between cache and network by GetPath, and
 * GetSprite stores a download under that same name, which is how the next LoadSprite finds it.
 */
#include "server/CallRestAPI.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/FormEncoding.h"
#include "engine/net/HttpClient.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/resources/PictureCodec.h"
#include "engine/storage/PrivateFiles.h"
#include "server/AnswerRedaction.h"
#include "server/Settings.h"

namespace Carrom {
namespace fs = std::filesystem;

namespace {

// Two steps are needed: the outer macro expands its argument, the inner one quotes it. With the
// inner one alone the text would be the macro's name, and std::stoi would throw.
#define CARROM_STRINGIZE_(x) #x
#define CARROM_STRINGIZE(x) CARROM_STRINGIZE_(x)

// The build defines the version code as bare digits ("010" for 0.1.0); read as text, it is decimal.
int BuildVersionCode() {
#ifdef CARROM_VERSION_CODE
    // std::stoi works in base 10, so "010" gives 10; the bare token 010 would be an octal literal,
    // 8.
    return std::stoi(CARROM_STRINGIZE(CARROM_VERSION_CODE));
#else
    return 0;
#endif
}

// Must list the keys that PostDataUsingPostMethod appends, as its assert checks the caller's
// payload against them.
constexpr std::string_view kAddedKeys[] = {"platform", "version", "IsLive"};

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Compares whole path components after links and ".." are resolved, so with /c/pics as the
// directory, /c/pics/../x and /c/pics2/a are both outside. The directory itself is outside too,
// because something of the file's path must be left over. A path that cannot be resolved counts as
// outside.
bool IsInside(const fs::path& file, const fs::path& dir) {
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    const fs::path d = fs::weakly_canonical(dir, ec);
    if (ec) return false;
    auto [dirEnd, fileIt] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
    return dirEnd == d.end() && fileIt != f.end();
}

}  // namespace

// Fields not assigned here, such as platform, probeTimeoutSeconds and logLine, keep the defaults
// of the struct.
RestClientOptions RestClientOptions::ForThisBuild(const Settings& settings) {
    RestClientOptions o;
    o.versionCode = BuildVersionCode();
#ifdef NDEBUG
    o.isLive = true;
    o.debugLog = false;
#else
    o.isLive = false;
    o.debugLog = true;
#endif
    o.requestTimeoutSeconds = settings.requestTimeoutSeconds;
    o.probeUrl = settings.probeUrl;
    o.cacheDir = settings.cacheDir;
    return o;
}

CallRestAPI::CallRestAPI(engine::Application& app, RestClientOptions options)
    : app_(app), options_(std::move(options)) {}

CallRestAPI& CallRestAPI::Install(engine::Application& app, const Settings& settings) {
    engine::CurlHttpClientOptions http;
    http.caFile = settings.caFile.string();
    engine::InstallHttpClient(app, std::make_shared<engine::CurlHttpClient>(http));
    return app.services().Register(
        std::make_shared<CallRestAPI>(app, RestClientOptions::ForThisBuild(settings)));
}

CallRestAPI& CallRestAPI::Of(engine::Application& app) {
    return app.Get<CallRestAPI>();
}

bool CallRestAPI::DebugLogEnabled() const {
    return options_.debugLog && (options_.logLine || engine::LogEnabled(engine::LogLevel::Debug));
}

void CallRestAPI::DebugLog(const std::string& line) const {
    if (!DebugLogEnabled()) return;
    if (options_.logLine)
        options_.logLine(line);
    else
        engine::Log(engine::LogLevel::Debug, line);
}

// The parameters are taken by value because they must live in the coroutine's frame across the
// waits; a reference to a caller's temporary would dangle after the first co_await.
engine::Routine CallRestAPI::PostDataUsingPostMethod(std::string url, std::string action, Payload payload,
                                                     OnResult onResult) {
    // The assert vanishes under NDEBUG, which leaves the loop variables unused, hence the
    // attribute.
    for ([[maybe_unused]] const auto& [key, value] : payload)
        assert(std::find(std::begin(kAddedKeys), std::end(kAddedKeys), key) == std::end(kAddedKeys) &&
               "the client adds platform, version and IsLive itself");
    // Appended to the payload itself, not just to the form, so that onResult receives the fields
    // as they were sent.
    payload.emplace_back("platform", options_.platform);
    payload.emplace_back("version", std::to_string(options_.versionCode));
    payload.emplace_back("IsLive", options_.isLive ? "1" : "0");

    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    // The base address must bring its own final slash: "base/" and "syncUserData" give
    // "base/json?action=syncUserData".
    request.url = url + "json?action=" + engine::FormEscape(action);
    request.timeoutSeconds = options_.requestTimeoutSeconds;
    // A null value becomes empty text in the form only; the payload handed to onResult still holds
    // the null.
    for (const auto& [key, value] : payload) request.form.emplace_back(key, value.value_or(std::string()));

    // Must come before the Send below, which moves the request away.
    if (DebugLogEnabled()) {
        std::string line = request.url;
        for (const auto& [key, value] : request.form)
            line += "&" + key + "=" + (IsSecretKey(key) ? "<redacted>" : value);
        DebugLog(line);
    }

    engine::HttpClient& http = app_.Get<engine::HttpClient>();
    const auto transfer = http.Send(std::move(request));
    // Named: g++ 12 destroys a closure made inside a co_await twice (see engine/coro/Routine.h).
    auto answered = [transfer] { return transfer->IsDone(); };
    co_await engine::WaitUntil{answered};

    int code = OK;
    std::optional<std::string> result;
    std::string error;
    if (transfer->Result().Succeeded()) {
        result = transfer->Result().body;
    } else {
        // The probe matters only for whether it succeeds, so its body is not kept.
        engine::HttpRequest probeRequest;
        probeRequest.url = options_.probeUrl;
        probeRequest.timeoutSeconds = options_.probeTimeoutSeconds;
        probeRequest.keepBody = false;
        probeRequest.redirects = engine::HttpRedirects::HttpsOrSameLoopbackHost;
        const auto probe = http.Send(std::move(probeRequest));
        auto probed = [probe] { return probe->IsDone(); };
        co_await engine::WaitUntil{probed};
        if (probe->Result().Succeeded()) {
            // The server's own status is not passed on here: a 404 while the probe succeeds is
            // reported as 500 with an empty error text.
            code = UNDEFINED_ERROR;
        } else {
            // A status line can arrive before the transfer fails (a body cut short): that is no
            // answer, never a 200 without its body.
            const long status = transfer->Result().status;
            // With the probe failed too, a 503 stays 503, while a 200 whose body was cut short
            // becomes 0, so that code == OK implies a result.
            code = status >= 200 && status < 300 ? NETWORK_ERROR_CODE : static_cast<int>(status);
            error = transfer->Result().error;
        }
    }
    // Redacting parses the answer: only for a line that is written.
    if (DebugLogEnabled())
        DebugLog("Result:  Action " + action + "  " + (result ? RedactAnswer(*result) : std::string("null")));
    if (onResult) onResult(action, payload, code, result, error);
}

// Both branches end at the one onResult call below; whatever goes wrong on the way leaves the
// sprite null.
engine::Routine CallRestAPI::GetSprite(std::string uri, std::function<void(Sprite)> onResult,
                                       std::function<void(float)> onProgress, bool isRemoteUri) {
    Sprite sprite;
    if (!isRemoteUri) {
        if (onProgress) onProgress(0);
        co_await engine::WaitForNextFrame{};
        const std::string_view scheme = "file://";
        // An address without the scheme gives an empty path, which the next test turns down.
        const fs::path file = uri.starts_with(scheme) ? fs::path(uri.substr(scheme.size())) : fs::path();
        if (!file.empty() && IsInside(file, options_.cacheDir)) {
            sprite = engine::LoadPictureFile(uri, file);
        } else {
            engine::LogWarning("picture " + uri + " is not a file of the picture cache");
        }
    } else {
        // Pictures requested together start at different moments within a second instead of all at
        // once.
        co_await engine::WaitForSecondsRealtime{app_.random().Range(0.0f, 1.0f)};
        engine::HttpRequest request;
        request.url = uri;
        request.timeoutSeconds = options_.requestTimeoutSeconds;
        request.maxBodyBytes = 8u << 20;  // a user picture; anything bigger is not one
        request.redirects = engine::HttpRedirects::HttpsOrSameLoopbackHost;
        const auto transfer = app_.Get<engine::HttpClient>().Send(std::move(request));
        // Progress is reported only while the transfer is unfinished, so a receiver must not count
        // on a final 1.
        while (!transfer->IsDone()) {
            if (onProgress) onProgress(transfer->Progress());
            co_await engine::WaitForSecondsRealtime{0.05};
        }
        if (transfer->Result().Succeeded()) {
            const std::string& body = transfer->Result().body;
            // Decoding comes before caching: a body that is not a picture leaves no file behind,
            // and the next LoadSprite goes to the network again.
            sprite = engine::DecodePicture(
                uri, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
            if (sprite) {
                // Written beside and renamed over, so a reader never sees half a file and two screens
                // loading the same picture simply replace each other's copy. Private, like every
                // file the game keeps.
                const fs::path target = GetPath(uri);
                // The file holds PNG data even where its name ends in ".jpg", since the name
                // follows the address and not the content.
                const auto png = engine::EncodePng(*sprite);
                engine::StorageStatus status = engine::MakePrivateDirectory(options_.cacheDir);
                // A cache that cannot be written costs only a warning; the decoded sprite still
                // reaches onResult.
                if (status && png)
                    status = engine::WritePrivateFile(
                        target, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
                if (!status)
                    engine::LogWarning("picture cache " + target.string() + ": " + status.Error().message);
            }
        }
    }
    if (onResult) onResult(sprite);
}

engine::Routine CallRestAPI::LoadSprite(std::string url, std::function<void(Sprite)> callback) {
    // Worked out before url is moved into the child routine. An error from the existence test
    // below counts as not cached.
    const fs::path cached = GetPath(url);
    std::error_code ec;
    // The child routine is made before the co_await so that no temporary lives inside it.
    engine::Routine fetch = fs::exists(cached, ec)
                                ? GetSprite("file://" + cached.string(), std::move(callback), {}, false)
                                : GetSprite(std::move(url), std::move(callback), {}, true);
    co_await std::move(fetch);
}

// The hash covers the query and the extension does not: "a.jpg?v=1" and "a.jpg?v=2" get different
// files, both ending in ".jpg".
fs::path CallRestAPI::GetPath(std::string_view url) const {
    return options_.cacheDir / (Md5Hex(url) + GetFileExtensionFromUrl(url));
}

std::string CallRestAPI::GetFileExtensionFromUrl(std::string_view url) {
    std::string_view path = url.substr(0, url.find('?'));
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = last.rfind('.');
    if (dot == std::string_view::npos) return ".png";
    const std::string_view extension = last.substr(dot);
    // The sizes include the dot. "x/a.jpg?v=1" gives ".jpg"; "x/v1.2/pic" gives ".png", because
    // the dot is looked for only after the last slash.
    const bool plain = extension.size() >= 2 && extension.size() <= 6 &&
                       std::all_of(extension.begin() + 1, extension.end(),
                                   [](unsigned char c) { return std::isalnum(c) != 0; });
    // Lower case serves the comparison only; ".JPG" is returned as it stands.
    if (!plain || Lower(extension) == ".php") return ".png";
    return std::string(extension);
}

std::string CallRestAPI::Md5Hex(std::string_view text) {
    // One "?" per character that ASCII cannot hold, as the address's text would be encoded: a UTF-8
    // lead byte starts a character, continuation bytes add none, and a four-byte one is two UTF-16 units.
    std::string ascii;
    ascii.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // The bytes C3 A9 give one "?" and F0 9F 98 80 give two. A continuation byte, 0x80 to
        // 0xBF, matches no branch and is dropped.
        if (b < 0x80)
            ascii.push_back(c);
        else if (b >= 0xF0)
            ascii += "??";
        else if (b >= 0xC0)
            ascii.push_back('?');
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const int ok = EVP_Digest(ascii.data(), ascii.size(), digest, &length, EVP_md5(), nullptr);
    assert(ok == 1 && length == 16);
    (void)ok;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0xA7 becomes "A7". Cached files are found by this text, so
        // changing its case or order would orphan them.
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0xF]);
    }
    return out;
}

}  // namespace Carrom
