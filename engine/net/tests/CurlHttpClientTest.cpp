/*
 * Runs the curl client against real plain and TLS servers on loopback. The test thread sends a
 * request and then drives the client by polling, while the server answers on its own threads
 * through Route or a handler local to the test. The assertions compare the transfer's result with
 * what the server saw: requests, connections, abandoned answers. A client makes progress only
 * while it is polled, so a wait that depends on it has to poll inside its loop.
 */
#include "engine/net/curl/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>

#include "engine/net/tests/support/TestCertificates.h"
#include "engine/net/tests/support/TestHttpServer.h"

namespace engine {
namespace {

using testing::TestHttpServer;
using testing::TestRequest;
using testing::TestResponse;

// Polls the client until the transfer is done, bounded by wall-clock time.
bool Finish(CurlHttpClient& client, const std::shared_ptr<HttpTransfer>& transfer,
            std::chrono::seconds bound = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The deadline turns a transfer that never completes into a false return, which the callers
    // assert on, instead of a hanging test.
    while (!transfer->IsDone() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        // Waits for socket activity for at most 20 ms, so the loop neither spins nor overshoots
        // the deadline by much.
        client.WaitForActivity(std::chrono::milliseconds(20));
    }
    return transfer->IsDone();
}

// Called on the server's connection threads, possibly several at once; it touches no shared state,
// so it needs no lock.
TestResponse Route(const TestRequest& r) {
    if (r.target == "/ok") return {200, "{}"};
    if (r.target == "/echo") return {200, r.body};
    if (r.target == "/missing") return {404, "not here"};
    if (r.target == "/busy") return {503, "busy"};
    // The last field is stallBody: the server announces 1000 bytes, sends 500 and then holds the
    // connection open.
    if (r.target == "/stall") return TestResponse{200, std::string(1000, 'x'), "text/plain", true};
    return {500, "unexpected"};
}

// GoogleTest builds a new fixture for each test, so the server's request list and connection count
// start empty every time.
class CurlHttpClientTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    TestHttpServer server{Route};
    CurlHttpClient client;

    HttpRequest Get(const std::string& path, double timeout = 10) {
        HttpRequest r;
        r.url = server.Origin() + path;
        r.timeoutSeconds = timeout;
        return r;
    }
};

TEST_F(CurlHttpClientTest, PostsFormFieldsInOrderOverOneKeptAliveConnection) {
    for (int i = 0; i < 3; ++i) {
        HttpRequest r = Get("/echo");
        r.method = HttpMethod::Post;
        // The three fields cover a changing value, an empty one and one that needs escaping: "a
        // b&c" must arrive as "a+b%26c". The order z, a, token is not alphabetical, so sorting the
        // fields would fail the test.
        r.form = {{"z", std::to_string(i)}, {"a", ""}, {"token", "a b&c"}};
        auto t = client.Send(r);
        ASSERT_TRUE(Finish(client, t));
        ASSERT_TRUE(t->Result().Succeeded()) << t->Result().error;
        EXPECT_EQ(t->Result().body, "z=" + std::to_string(i) + "&a=&token=a+b%26c");
    }
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    // Three requests over one accepted connection show that the client reused it; a new connection
    // per request would give 3.
    EXPECT_EQ(server.ConnectionsAccepted(), 1);
}

TEST_F(CurlHttpClientTest, ReportsStatusAndErrorTextOfEveryOutcome) {
    // Nothing listens on this port, so the last case fails before any HTTP status exists and
    // expects answered false with status 0.
    const uint16_t closedPort = testing::ClosedLoopbackPort();
    const struct {
        std::string url;
        bool answered;
        long status;
        bool succeeded;
    } cases[] = {
        {server.Origin() + "/ok", true, 200, true},
        {server.Origin() + "/missing", true, 404, false},
        {server.Origin() + "/busy", true, 503, false},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/ok", false, 0, false},
    };
    for (const auto& c : cases) {
        HttpRequest r;
        r.url = c.url;
        auto t = client.Send(r);
        ASSERT_TRUE(Finish(client, t)) << c.url;
        const HttpResult& result = t->Result();
        EXPECT_EQ(result.answered, c.answered) << c.url;
        EXPECT_EQ(result.status, c.status) << c.url;
        EXPECT_EQ(result.Succeeded(), c.succeeded) << c.url;
        // The error text must be empty exactly when the request succeeded, so a 404 or 503 needs
        // one too, although the server did answer.
        EXPECT_EQ(result.error.empty(), c.succeeded) << c.url << ": " << result.error;
    }
}

TEST_F(CurlHttpClientTest, ABodySlowerThanTheTimeOutFailsAfterShowingProgress) {
    auto t = client.Send(Get("/stall", 0.5));
    bool sawHalf = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!t->IsDone() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        // 500 of the announced 1000 bytes give exactly 0.5, which a float holds without rounding,
        // so comparing with == works. The flag stays set once seen, because the transfer later
        // ends in the time-out.
        sawHalf = sawHalf || (!t->IsDone() && t->Progress() == 0.5f);
        client.WaitForActivity(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(t->IsDone());
    EXPECT_TRUE(sawHalf);
    // The 200 status line did arrive, but a body cut off by the time-out still counts as not
    // answered.
    EXPECT_FALSE(t->Result().answered);
    EXPECT_FALSE(t->Result().Succeeded());
    // Leaving out the first letter matches both "Timeout" and "timeout".
    EXPECT_NE(t->Result().error.find("imeout"), std::string::npos) << t->Result().error;
}

TEST_F(CurlHttpClientTest, DroppingTheLastHandleAbandonsTheTransfer) {
    auto t = client.Send(Get("/stall"));
    // Progress above zero proves that the server is already in its stalled answer. Dropping the
    // handle earlier could end the request before there is an answer to abandon. The condition
    // polls the client itself, since WaitFor does not.
    ASSERT_TRUE(TestHttpServer::WaitFor([&] {
        client.Poll();
        return t->Progress() > 0;
    }));
    // This is the test's only handle. The single poll after it has to be enough for the client to
    // close the connection, because the wait below no longer polls.
    t.reset();
    client.Poll();
    // The server counts the abandoned answer on its connection thread, a little after the client
    // hangs up, hence the wait instead of a direct check.
    EXPECT_TRUE(TestHttpServer::WaitFor([&] { return server.StalledAnswersAbandoned() == 1; }));
}

TEST_F(CurlHttpClientTest, RefusesAnAnswerLongerThanTheLimitAndCanDropTheBody) {
    HttpRequest capped = Get("/missing");
    // The body "not here" has 8 bytes, well over the limit of 3. The error must name the limit,
    // which tells this failure apart from the plain 404.
    capped.maxBodyBytes = 3;
    auto t = client.Send(capped);
    ASSERT_TRUE(Finish(client, t));
    EXPECT_FALSE(t->Result().Succeeded());
    EXPECT_NE(t->Result().error.find("longer than 3"), std::string::npos) << t->Result().error;

    HttpRequest dropped = Get("/ok");
    dropped.keepBody = false;
    // The 2-byte body "{}" is over this limit of 1, yet the request must succeed: the limit does
    // not apply to a body that is not kept.
    dropped.maxBodyBytes = 1;
    t = client.Send(dropped);
    ASSERT_TRUE(Finish(client, t));
    EXPECT_TRUE(t->Result().Succeeded()) << t->Result().error;
    EXPECT_EQ(t->Result().body, "");
}

class CurlHttpClientTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test runs that happen at the same time from sharing, and
        // deleting, each other's files.
        dir_ =
            std::filesystem::temp_directory_path() / ("carrom-tls-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(CurlHttpClientTlsTest, TrustsOnlyTheConfiguredAuthority) {
    const auto certs = testing::TestCertificates::Make("carrom test authority");
    // A second authority with its own key. Its certificate is valid as a file but did not sign the
    // server's, so trusting it must not be enough.
    const auto stranger = testing::TestCertificates::Make("someone else");
    TestHttpServer server(Route, TestHttpServer::Tls{certs.serverCertPem, certs.serverKeyPem});
    const struct {
        std::string caFile;
        bool succeeded;
    } cases[] = {
        {testing::WriteTextFile(dir_ / "ca.pem", certs.caPem), true},
        {testing::WriteTextFile(dir_ / "stranger.pem", stranger.caPem), false},
        {"", false},  // the system store has never heard of this authority
    };
    for (const auto& c : cases) {
        // The CA file is a constructor option, so each case needs its own client; that also rules
        // out reusing a connection that an earlier case verified.
        CurlHttpClient client(CurlHttpClientOptions{c.caFile});
        HttpRequest r;
        r.url = server.Origin() + "/ok";
        auto t = client.Send(r);
        ASSERT_TRUE(Finish(client, t));
        EXPECT_EQ(t->Result().Succeeded(), c.succeeded) << c.caFile << ": " << t->Result().error;
        if (!c.succeeded) {
            // The handshake fails before any HTTP is exchanged, so there is no answer, and the
            // error has to mention the certificate.
            EXPECT_FALSE(t->Result().answered);
            EXPECT_NE(t->Result().error.find("certificate"), std::string::npos) << t->Result().error;
        }
    }
}

// A redirect may name any host: an action's form (and its token) must never follow it, and a picture
// follows only to https, or on the loopback host it came from.
TEST_F(CurlHttpClientTlsTest, FollowsOnlyTheRedirectsItsRequestAllows) {
    const auto certs = testing::TestCertificates::Make("carrom test authority");
    // Atomic because both landing servers raise it from their connection threads while the test
    // thread reads it.
    std::atomic<int> landed{0};
    auto land = [&](const TestRequest&) {
        ++landed;
        return TestResponse{200, "landed"};
    };
    TestHttpServer plain(land);
    TestHttpServer secure(land, TestHttpServer::Tls{certs.serverCertPem, certs.serverKeyPem});
    const std::string plainPort = std::to_string(plain.Port());
    TestHttpServer origin([&](const TestRequest& r) {
        auto to = [](int status, std::string location) {
            TestResponse answer{status, "moved"};
            answer.headers.emplace_back("Location", std::move(location));
            return answer;
        };
        if (r.target == "/same-host") return to(302, "http://127.0.0.1:" + plainPort + "/landed");
        if (r.target == "/other-host") return to(302, "http://localhost:" + plainPort + "/landed");
        if (r.target == "/https")
            return to(301, "https://localhost:" + std::to_string(secure.Port()) + "/landed");
        if (r.target == "/keep-post") return to(307, "http://127.0.0.1:" + plainPort + "/landed");
        if (r.target == "/see-other") return to(303, "http://127.0.0.1:" + plainPort + "/landed");
        // Any other path, "/loop" included, is sent to "/loop". The location is relative, so the
        // client has to resolve it against the current address.
        return to(302, "/loop");  // forever
    });
    CurlHttpClient client(CurlHttpClientOptions{testing::WriteTextFile(dir_ / "ca.pem", certs.caPem)});
    using R = HttpRedirects;
    // A refused redirect ends with the 3xx status itself as the result and must leave landedDelta
    // at 0, which shows that the target was never contacted.
    const struct {
        HttpMethod method;
        const char* path;
        R redirects;
        bool succeeded;
        long status;
        int landedDelta;
    } cases[] = {
        {HttpMethod::Post, "/keep-post", R::Refuse, false, 307, 0},
        {HttpMethod::Post, "/see-other", R::Refuse, false, 303, 0},
        {HttpMethod::Get, "/same-host", R::Refuse, false, 302, 0},
        {HttpMethod::Get, "/same-host", R::HttpsOrSameLoopbackHost, true, 200, 1},
        {HttpMethod::Get, "/https", R::HttpsOrSameLoopbackHost, true, 200, 1},
        {HttpMethod::Get, "/other-host", R::HttpsOrSameLoopbackHost, false, 302, 0},
        {HttpMethod::Get, "/loop", R::HttpsOrSameLoopbackHost, false, 302, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The counter and the origin's request list keep growing over all cases, so each case
        // compares against the values taken here.
        const int before = landed;
        const size_t asked = origin.Requests().size();
        HttpRequest r;
        r.method = c.method;
        r.url = origin.Origin() + c.path;
        r.form = {{"access_token", "secret"}};
        r.redirects = c.redirects;
        auto t = client.Send(r);
        ASSERT_TRUE(Finish(client, t));
        EXPECT_EQ(t->Result().Succeeded(), c.succeeded) << t->Result().error;
        EXPECT_EQ(t->Result().status, c.status);
        // The handler counts before it answers, so a followed redirect is already included once
        // the transfer is done.
        EXPECT_EQ(landed - before, c.landedDelta);
        if (c.succeeded) {
            EXPECT_EQ(t->Result().body, "landed");
        }
        if (std::string_view(c.path) == "/loop") {  // the first request and the five redirects it may follow
            EXPECT_EQ(origin.Requests().size() - asked, static_cast<size_t>(kMaxHttpRedirects + 1));
        }
    }
}

}  // namespace
}  // namespace engine
