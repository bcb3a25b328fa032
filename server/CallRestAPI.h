#pragma once
// The game's only client for its own server: one action is one HTTP POST of form fields whose answer
// goes, undecoded, to the caller's result function; user pictures come over HTTP GET and are kept in
// an on-disk cache. The client keeps no state per request: every operation is a routine that the
// caller starts on one of its own components, so a caller that is destroyed or deactivated before
// the answer arrives is never called back (the transfer is dropped with the routine).
//
//   owner.StartCoroutine(api.PostDataUsingPostMethod(baseUrl, "syncUserData", payload, OnResult));
//
// Redirects: an action follows none (a 3xx answer is a failed request, so the form and its token
// never go to another host); a picture and the probe follow them to https, or on the same loopback
// host (engine::HttpRedirects).
//
// Result codes: OK when an answer with a 2xx status arrived; otherwise the connectivity probe (one
// more asynchronous GET, the frame loop never blocks) decides: it succeeds, so the server is at fault:
// UNDEFINED_ERROR; it fails, so the device is offline: the failed request's HTTP status (0 when no
// answer came) with its error text.
//
// One CallRestAPI per Application, registered in its services; it sends through the Application's
// engine::HttpClient. Main thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/coro/Routine.h"
#include "engine/resources/Picture.h"

namespace engine {
class Application;
}

namespace Carrom {

struct Settings;

// The caller's form fields in the order they are sent; a null value is sent as an empty one.
using Payload = std::vector<std::pair<std::string, std::optional<std::string>>>;
// (action, payload as sent with the three added fields, resultCode, result (null unless 200), error)
using OnResult = std::function<void(const std::string& action, const Payload& payload, int resultCode,
                                    const std::optional<std::string>& result, const std::string& error)>;
// A picture the interface can show, drawn with its pivot at the centre; null when none arrived.
using Sprite = std::shared_ptr<const engine::Picture>;

struct RestClientOptions {
    std::string platform = "ANDROID";  // "IOS" on an iPhone
    int versionCode = 0;               // the installed package's version code
    bool isLive = false;               // "IsLive": "1" in a release build
    bool debugLog = false;  // one line per request and per answer, tokens redacted (server/AnswerRedaction.h)
    double requestTimeoutSeconds = 25;  // the whole POST, connection included
    double probeTimeoutSeconds = 10;
    std::string probeUrl;            // the connectivity probe's public page
    std::filesystem::path cacheDir;  // downloaded pictures
    // Where the debug lines go; default: the engine log.
    std::function<void(std::string_view)> logLine;

    // The values of this build (version code, debug or release) and of the settings.
    static RestClientOptions ForThisBuild(const Settings& settings);
};

class CallRestAPI {
public:
    static constexpr int OK = 200;
    static constexpr int UNDEFINED_ERROR = 500;
    static constexpr int NETWORK_ERROR_CODE = 0;

    CallRestAPI(engine::Application& app, RestClientOptions options);

    // Registers a libcurl HttpClient (trusting settings.caFile when set) and a CallRestAPI with `app`.
    static CallRestAPI& Install(engine::Application& app, const Settings& settings);
    static CallRestAPI& Of(engine::Application& app);

    // Posts `action` to url + "json?action=" + action with the payload and, behind it, "platform",
    // "version" and "IsLive". The caller's payload must not hold those three keys. `onResult` may be
    // empty; otherwise it is called exactly once, unless the routine's owner went away first.
    engine::Routine PostDataUsingPostMethod(std::string url, std::string action, Payload payload,
                                            OnResult onResult);

    // Fetches a picture. Remote (isRemoteUri): waits a random 0 to 1 s of real time first, reports
    // progress every 0.05 s of real time, and writes what it decoded to the cache as PNG. Not remote:
    // `uri` is a "file://" address of a file inside the cache, read after one frame. `onResult` gets
    // the sprite or null; `onProgress` (may be empty) gets 0 to 1 while waiting.
    engine::Routine GetSprite(std::string uri, std::function<void(Sprite)> onResult,
                              std::function<void(float)> onProgress, bool isRemoteUri);
    // The picture at `url` through the cache: the cached file when there is one, else the network.
    engine::Routine LoadSprite(std::string url, std::function<void(Sprite)> callback);

    // Cache file of a remote picture: MD5 of the address in upper-case hex, plus its extension.
    std::filesystem::path GetPath(std::string_view url) const;
    // The last path piece's extension from its last "."; ".png" instead when there is none, it is
    // ".php", or it is not 1 to 5 letters or digits (no address can steer the cache path).
    static std::string GetFileExtensionFromUrl(std::string_view url);
    // 32 upper-case hex digits of the MD5 of the text's characters as ASCII (others become "?").
    static std::string Md5Hex(std::string_view text);

    const RestClientOptions& Options() const { return options_; }

private:
    // The debug lines are written: asked for, and either a line sink of our own or the engine log
    // writing debug lines.
    bool DebugLogEnabled() const;
    void DebugLog(const std::string& line) const;

    engine::Application& app_;
    RestClientOptions options_;
};

}  // namespace Carrom
