#pragma once
// A real HTTP/1.1 server on an ephemeral loopback port, plain or TLS, for tests. Each connection is
// served on its own thread with keep-alive, so a client that reuses connections is seen doing so.
// The handler runs on those threads and must be thread-safe.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::testing {

struct TestRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string contentType;
    std::string body;
};

struct TestResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Sends the status line, the headers and half of `body`, then holds the connection open without
    // sending more until the client goes away or the server stops (a body slower than any time-out).
    bool stallBody = false;
    std::vector<std::pair<std::string, std::string>> headers = {};  // more header lines ("Location", ...)
};

class TestHttpServer {
public:
    using Handler = std::function<TestResponse(const TestRequest&)>;
    struct Tls {
        std::string certPem;
        std::string keyPem;
    };

    explicit TestHttpServer(Handler handler, std::optional<Tls> tls = std::nullopt);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    uint16_t Port() const;
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT", without a trailing slash.
    std::string Origin() const;

    std::vector<TestRequest> Requests() const;
    int ConnectionsAccepted() const;
    // Stalled answers whose client hung up before the server stopped.
    int StalledAnswersAbandoned() const;
    // Polls `condition` until it holds or `bound` passed.
    static bool WaitFor(const std::function<bool()>& condition,
                        std::chrono::milliseconds bound = std::chrono::seconds(10));

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A port on loopback with nothing listening: bound once to learn a free number, then closed.
uint16_t ClosedLoopbackPort();

}  // namespace engine::testing
