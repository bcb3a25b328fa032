/*
 * Runs CallRestAPI against a real HTTP server on a loopback port and checks what its callers
 * receive, what goes over the wire, and what ends up in the log and the picture cache. Route picks
 * each answer from the request target. The fixture builds an Application, a curl client and the
 * API on top of them; a coroutine on the owner component carries each call, and Pump drives frames
 * until its callback has run. UseClient may be called again within a test to change time-outs,
 * probe or certificates: it replaces the application and the owner, while the server, its request
 * list and the log carry on.
 */
#include "server/CallRestAPI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "engine/core/Application.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/net/tests/support/TestCertificates.h"
#include "engine/net/tests/support/TestHttpServer.h"
#include "engine/resources/PictureCodec.h"
#include "server/AnswerRedaction.h"

namespace Carrom {
namespace {
namespace fs = std::filesystem;
using engine::testing::TestHttpServer;
using engine::testing::TestRequest;
using engine::testing::TestResponse;

// The 4 by 3 size and the colour are what the picture test looks for after decoding, so change
// them together.
std::string PngBytes() {
    auto picture = engine::Picture::Filled("p", 4, 3, {200, 40, 10, 255});
    const auto png = engine::EncodePng(*picture);
    return std::string(png->begin(), png->end());
}

// API actions are matched on the whole target, so a misspelt path or an extra query parameter
// falls through to the 404 at the end. Probes and pictures are matched on the path alone:
// "/pic/face.jpg?size=2" is cut to "/pic/face.jpg", and a target without a question mark is kept
// whole.
TestResponse Route(const TestRequest& r) {
    const std::string path = r.target.substr(0, r.target.find('?'));
    if (r.target == "/carrom/v1/json?action=syncUserData")
        return {
            200,
            R"({"requestStatus":{"status":"OK"},"userLoginDetail":{"access_token":"fresh-secret","user_id":7}})"};
    if (r.target == "/carrom/v1/json?action=empty") return {200, "{}"};
    // The brackets balance, so only the depth of this 200,000-byte answer is unusual.
    if (r.target == "/carrom/v1/json?action=deep")
        return {200, std::string(100000, '[') + std::string(100000, ']')};
    if (r.target == "/carrom/v1/json?action=missing") return {404, "no such action"};
    if (r.target == "/carrom/v1/json?action=busy") return {503, "busy"};
    // The last argument makes the body stall after the status has been sent, which leaves the
    // client waiting until its own time-out.
    if (r.target == "/carrom/v1/json?action=slow")
        return TestResponse{200, std::string(4000, ' '), "text/plain", true};
    if (path == "/probe") return {200, "<html>up</html>", "text/html"};
    if (path == "/probe-stall") return TestResponse{200, std::string(4000, ' '), "text/html", true};
    if (path.starts_with("/pic/")) return {200, PngBytes(), "image/png"};
    if (path == "/notapicture.png") return {200, "<html>oops</html>", "text/html"};
    return {404, "unexpected " + r.target};
}

// What one callback was given. The code starts at -1 because 0 is a real outcome, delivered when
// no HTTP status arrived.
struct Delivery {
    int calls = 0;
    std::string action;
    Payload payload;
    int code = -1;
    std::optional<std::string> result;
    std::string error;
    uint64_t frame = 0;
};

class CallRestAPITest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test runs from sharing a cache. The path has to be set before
        // UseClient, which copies it into the options.
        cacheDir_ = fs::temp_directory_path() / ("carrom-cache-" + std::to_string(std::random_device{}()));
        UseClient({});
    }
    void TearDown() override { fs::remove_all(cacheDir_); }

    // A probe that starts with "/" is a path on the test server; any other value is used as a
    // complete address, which lets a test point the probe at a closed port and so play an offline
    // device.
    void UseClient(engine::CurlHttpClientOptions http, std::string probe = "/probe", double timeout = 10) {
        app_ = std::make_unique<engine::Application>();
        // The pointer is borrowed: the client belongs to the application and goes away with it, so
        // it is taken afresh on each call.
        curl_ = &engine::InstallHttpClient(*app_, std::make_shared<engine::CurlHttpClient>(std::move(http)));
        RestClientOptions o;
        o.versionCode = 10;
        o.debugLog = true;
        o.requestTimeoutSeconds = timeout;
        o.probeTimeoutSeconds = 0.5;
        o.probeUrl = probe.starts_with("/") ? server_.Origin() + probe : probe;
        o.cacheDir = cacheDir_;
        o.logLine = [this](std::string_view line) { log_.emplace_back(line); };
        api_ = std::make_unique<CallRestAPI>(*app_, o);
        // The owner's lifetime bounds the coroutines started on it, which the test of a destroyed
        // owner relies on.
        owner_ = &app_->world().CreateObject("screen").AddComponent<engine::Component>();
    }

    // Frames until `done` holds, waking on network activity; bounded by wall-clock time.
    bool Pump(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The condition is tested before the first frame, so one that already holds costs no
        // frame. On a time-out the result is false and the caller has to assert on it.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Game time advances by a sixtieth of a second per frame however long the network wait
            // below takes, so frame counts do not measure real time here.
            app_->Frame(1.0 / 60);
            curl_->WaitForActivity(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Makes one call from start to finish. The callback writes into a local by reference, so the
    // method waits for the delivery before it returns a copy.
    Delivery Post(const std::string& base, const std::string& action, Payload payload = {}) {
        Delivery d;
        owner_->StartCoroutine(api_->PostDataUsingPostMethod(
            base, action, std::move(payload),
            [&](const std::string& a, const Payload& p, int code, const std::optional<std::string>& result,
                const std::string& error) {
                // The old count is read before the whole record is replaced, so a second callback
                // would give 2 rather than start again at 1.
                d = Delivery{d.calls + 1, a, p, code, result, error, app_->time().frameCount};
            }));
        EXPECT_TRUE(Pump([&] { return d.calls > 0; })) << action;
        // Extra frames give an unwanted second callback time to show up before the count is
        // compared with 1.
        app_->RunFrames(3);
        EXPECT_EQ(d.calls, 1) << action;
        return d;
    }
    // The trailing slash is needed because "json?action=" is appended directly to this base.
    std::string Base() const { return server_.Origin() + "/carrom/v1/"; }

    // Declared first, so it is listening before SetUp asks for its origin and is destroyed after
    // the application and its client.
    TestHttpServer server_{Route};
    fs::path cacheDir_;
    std::unique_ptr<engine::Application> app_;
    engine::CurlHttpClient* curl_ = nullptr;
    std::unique_ptr<CallRestAPI> api_;
    engine::Component* owner_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(CallRestAPITest, SendsTheEnvelopeExactlyAndLogsNoToken) {
    const Delivery d =
        Post(Base(), "syncUserData",
             {{"user_id", "7"}, {"access_token", "old secret&="}, {"device_info", std::nullopt}});
    EXPECT_EQ(d.code, CallRestAPI::OK);
    EXPECT_EQ(d.action, "syncUserData");
    ASSERT_TRUE(d.result);
    EXPECT_NE(d.result->find("fresh-secret"), std::string::npos) << "the caller gets the answer untouched";
    EXPECT_EQ(d.error, "");
    // The callback gets the payload as extended by the API, with three fields appended after the
    // caller's own. Version "10" comes from versionCode in UseClient, and the missing device_info
    // is still missing here, not an empty string.
    const Payload sent = {{"user_id", "7"},
                          {"access_token", "old secret&="},
                          {"device_info", std::nullopt},
                          {"platform", "ANDROID"},
                          {"version", "10"},
                          {"IsLive", "0"}};
    EXPECT_EQ(d.payload, sent);

    const auto seen = server_.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/carrom/v1/json?action=syncUserData");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].body,
              "user_id=7&access_token=old+secret%26%3D&device_info=&platform=ANDROID&version=10&IsLive=0");

    // One line for the request and one for the answer.
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[0], Base() +
                           "json?action=syncUserData&user_id=7&access_token=<redacted>&device_info="
                           "&platform=ANDROID&version=10&IsLive=0");
    EXPECT_TRUE(log_[1].starts_with("Result:  Action syncUserData  {")) << log_[1];
    for (const std::string& line : log_) {
        // Both the token sent and the token received contain "secret", so this single search
        // covers both directions.
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
    // Redaction must be selective: harmless fields of the answer stay readable in the log.
    EXPECT_NE(log_[1].find("\"user_id\":7"), std::string::npos) << log_[1];
}

// The debug line of an answer nested deeper than any record (100,000 levels, enough to overflow the
// stack of a recursive walk) is neither parsed nor rebuilt: the answer reaches the caller untouched,
// and the line says only what it was.
TEST_F(CallRestAPITest, ADeeplyNestedAnswerIsLoggedWithoutBeingParsed) {
    const Delivery d = Post(Base(), "deep");
    EXPECT_EQ(d.code, CallRestAPI::OK);
    ASSERT_TRUE(d.result);
    EXPECT_EQ(d.result->size(), 200000u);
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[1], "Result:  Action deep  (200000 bytes, not JSON)");
    // An ordinary answer is parsed and rebuilt. Secrets are found inside arrays and under
    // differently cased keys, and the keys come out sorted, which is why "Password" moves ahead of
    // "a".
    EXPECT_EQ(RedactAnswer(R"({"a":[{"accessToken":"x","n":1}],"Password":"p"})"),
              R"({"Password":"<redacted>","a":[{"accessToken":"<redacted>","n":1}]})");
}

// The probe answers here, so the device counts as online and a failed request is blamed on the
// server: the real 404 or 503 is replaced by UNDEFINED_ERROR, with no result and no error text.
TEST_F(CallRestAPITest, ServerFaultsWhileOnlineBecome500AndEmptyAnswersStay200) {
    const struct {
        std::string action;
        int code;
        bool hasResult;
    } cases[] = {
        {"missing", CallRestAPI::UNDEFINED_ERROR, false},
        {"busy", CallRestAPI::UNDEFINED_ERROR, false},
        {"slow", CallRestAPI::UNDEFINED_ERROR, false},  // the body stalls past the time-out
        {"empty", CallRestAPI::OK, true},
    };
    // The short request time-out lets the stalled "slow" case end after half a second instead of
    // ten.
    UseClient({}, "/probe", 0.5);
    for (const auto& c : cases) {
        const Delivery d = Post(Base(), c.action);
        EXPECT_EQ(d.code, c.code) << c.action;
        EXPECT_EQ(d.result.has_value(), c.hasResult) << c.action;
        EXPECT_EQ(d.error, "") << c.action;
        if (c.hasResult) {
            EXPECT_EQ(*d.result, "{}");
        }
    }
}

TEST_F(CallRestAPITest, OfflineDeliversTheFailedStatusAndItsErrorWithoutBlockingTheFrames) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(engine::testing::ClosedLoopbackPort());
    // Only the probe points at the closed port. Requests to Base() still reach the server, so the
    // calls below can get real statuses while the device counts as offline.
    UseClient({}, closed + "/probe", 0.5);
    const Delivery refused = Post(closed + "/carrom/v1/", "syncUserData");
    EXPECT_EQ(refused.code, CallRestAPI::NETWORK_ERROR_CODE);
    EXPECT_FALSE(refused.result);
    EXPECT_FALSE(refused.error.empty());

    // The status line came, the body never did: no answer, not a 200.
    const Delivery cut = Post(Base(), "slow");
    EXPECT_EQ(cut.code, CallRestAPI::NETWORK_ERROR_CODE);
    EXPECT_FALSE(cut.result);
    EXPECT_FALSE(cut.error.empty());

    const Delivery busy = Post(Base(), "busy");
    // The same "busy" answer became UNDEFINED_ERROR in the online test; without a working probe
    // the server's own status and error get through.
    EXPECT_EQ(busy.code, 503);
    EXPECT_NE(busy.error.find("503"), std::string::npos) << busy.error;

    // A probe that hangs until its own time-out: frames keep running while it waits.
    UseClient({}, "/probe-stall");
    uint64_t probeSeenAtFrame = 0;
    Delivery d;
    owner_->StartCoroutine(
        api_->PostDataUsingPostMethod(Base(), "missing", {}, [&](auto&, auto&, int code, auto&, auto&) {
            d.code = code, ++d.calls, d.frame = app_->time().frameCount;
        }));
    ASSERT_TRUE(Pump([&] {
        // The earlier "slow" and "busy" posts have already been recorded, so the request list is
        // not empty and back() is valid.
        if (!probeSeenAtFrame && server_.Requests().back().target == "/probe-stall")
            probeSeenAtFrame = app_->time().frameCount;
        return d.calls > 0;
    }));
    EXPECT_EQ(d.code, 404);
    ASSERT_NE(probeSeenAtFrame, 0u);
    // If the probe blocked inside a frame, the callback would come in that frame or the next one.
    // A larger gap shows that frames went on during the half-second wait.
    EXPECT_GT(d.frame, probeSeenAtFrame + 1);
}

TEST_F(CallRestAPITest, HttpsIsTrustedOnlyThroughTheConfiguredAuthority) {
    const auto dir = cacheDir_ / "tls";
    fs::create_directories(dir);
    const auto certs = engine::testing::TestCertificates::Make("carrom test authority");
    const auto stranger = engine::testing::TestCertificates::Make("someone else");
    TestHttpServer tls(Route, TestHttpServer::Tls{certs.serverCertPem, certs.serverKeyPem});
    // With the probe failing, a refused handshake is delivered as it is, with code 0 and the
    // transfer's error text, and not turned into a server fault.
    const std::string offlineProbe =
        "http://127.0.0.1:" + std::to_string(engine::testing::ClosedLoopbackPort()) + "/";

    UseClient({engine::testing::WriteTextFile(dir / "ca.pem", certs.caPem)}, offlineProbe);
    const Delivery trusted = Post(tls.Origin() + "/carrom/v1/", "empty");
    EXPECT_EQ(trusted.code, CallRestAPI::OK) << trusted.error;

    // The server and its certificate are the same as before; only the authority the client accepts
    // has changed.
    UseClient({engine::testing::WriteTextFile(dir / "stranger.pem", stranger.caPem)}, offlineProbe);
    const Delivery refused = Post(tls.Origin() + "/carrom/v1/", "empty");
    EXPECT_EQ(refused.code, 0);
    EXPECT_NE(refused.error.find("certificate"), std::string::npos) << refused.error;
}

TEST_F(CallRestAPITest, AnOwnerGoneBeforeTheAnswerIsNeverCalledAndItsTransferIsDropped) {
    int calls = 0;
    owner_->StartCoroutine(api_->PostDataUsingPostMethod(Base(), "slow", {}, [&](auto&&...) { ++calls; }));
    // Waiting until the server has seen the request makes sure the transfer is under way when its
    // owner is destroyed.
    ASSERT_TRUE(Pump([&] { return !server_.Requests().empty(); }));
    app_->world().Destroy(owner_->gameObject());
    // The server counts a stalled answer as abandoned, which shows that the transfer itself ended
    // and not just the callback.
    ASSERT_TRUE(Pump([&] { return server_.StalledAnswersAbandoned() == 1; }));
    app_->RunFrames(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(CallRestAPITest, PicturesAreFetchedOnceThenReadFromTheCache) {
    const std::string url = server_.Origin() + "/pic/face.jpg?size=2";
    Sprite first;
    bool firstDone = false;
    std::vector<float> progress;
    owner_->StartCoroutine(api_->GetSprite(
        url, [&](Sprite s) { first = s, firstDone = true; }, [&](float p) { progress.push_back(p); }, true));
    ASSERT_TRUE(Pump([&] { return firstDone; }));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(first->At(3, 2), (std::array<uint8_t, 4>{200, 40, 10, 255}));
    EXPECT_GT(progress.size(), 0u);
    for (const float p : progress) EXPECT_TRUE(p >= 0 && p <= 1) << p;

    const fs::path cached = api_->GetPath(url);
    EXPECT_EQ(cached.parent_path(), cacheDir_);
    // Other players' pictures are nobody else's business on this machine.
    EXPECT_EQ(fs::status(cacheDir_).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(cached).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The extension follows the address, although the bytes stored are those of a PNG.
    EXPECT_EQ(cached.extension(), ".jpg");
    const auto reread = engine::LoadPictureFile("cached", cached);
    ASSERT_NE(reread, nullptr) << "the cache holds a decodable PNG";
    EXPECT_EQ(reread->pixels, first->pixels);

    // Taken after the first fetch, so any request made by the second load would raise the count.
    const size_t requestsBefore = server_.Requests().size();
    Sprite second;
    bool secondDone = false;
    owner_->StartCoroutine(api_->LoadSprite(url, [&](Sprite s) { second = s, secondDone = true; }));
    ASSERT_TRUE(Pump([&] { return secondDone; }));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pixels, first->pixels);
    EXPECT_EQ(server_.Requests().size(), requestsBefore) << "a cached picture costs no request";

    // Failures deliver null and cache nothing; a file outside the cache is never read.
    for (const auto& [uri, remote] : std::vector<std::pair<std::string, bool>>{
             {server_.Origin() + "/notapicture.png", true},
             {server_.Origin() + "/nothing.png", true},
             {"file://" + cached.string() + "/../../../etc/passwd", false},
             {"file:///etc/passwd", false}}) {
        bool done = false;
        // Starting from a real picture means that a null afterwards must have come from the
        // callback.
        Sprite s = first;
        owner_->StartCoroutine(api_->GetSprite(
            uri, [&](Sprite got) { s = got, done = true; }, {}, remote));
        ASSERT_TRUE(Pump([&] { return done; })) << uri;
        EXPECT_EQ(s, nullptr) << uri;
        if (remote) {
            EXPECT_FALSE(fs::exists(api_->GetPath(uri))) << uri;
        }
    }
}

TEST(PictureCacheNames, AreTheAddressDigestAndASafeExtension) {
    EXPECT_EQ(CallRestAPI::Md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(CallRestAPI::Md5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // The two bytes are one non-ASCII character in UTF-8. It is digested as a single question
    // mark, not as two.
    EXPECT_EQ(CallRestAPI::Md5Hex("\xC3\xA9"), CallRestAPI::Md5Hex("?"));
    // The query is cut off before the extension is looked for, and its case is kept:
    // "face.JPEG?x=1.png" gives ".JPEG". A dot in a directory name does not count. A missing,
    // empty, overlong, oddly spelt or PHP extension falls back to ".png".
    const struct {
        std::string url, extension;
    } cases[] = {
        {"https://h/pics/face.jpg", ".jpg"},
        {"https://h/pics/face.JPEG?x=1.png", ".JPEG"},
        {"https://h/carrom/v1/?action=getImage&image_type=USER&key=101", ".png"},
        {"https://h/pics/image.php?id=3", ".png"},
        {"https://h/pics/image.PHP", ".png"},
        {"https://h/pics/noextension", ".png"},
        {"https://h/some.dir/file", ".png"},
        {"https://h/pics/file.", ".png"},
        {"https://h/pics/file.toolong", ".png"},
        {"https://h/pics/x.%2F..%2Fetc", ".png"},
        {"https://h/pics/x.j g", ".png"},
        {"https://h/pics/x.webp", ".webp"},
    };
    for (const auto& c : cases) EXPECT_EQ(CallRestAPI::GetFileExtensionFromUrl(c.url), c.extension) << c.url;
}

}  // namespace
}  // namespace Carrom
