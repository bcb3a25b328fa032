#pragma once
// A small HTTP/1.1 server on Boost.Beast: one io_context per worker thread, each accepting on the
// same listening socket, keep-alive, Nagle off, a body and header limit, strict message framing
// (Transfer-Encoding only as a single "chunked", never beside Content-Length), an idle time-out,
// a connection cap, and TLS when a certificate and key are given. It knows nothing of the game:
// every complete request goes to the handler, and one line per request goes to the log sink.
//
// Overload: accept errors (out of descriptors, out of memory) pause that worker's accepting with a
// growing back-off instead of spinning, and at the connection cap the workers stop accepting until
// connections close; either condition is logged once per ten seconds, with a count.
//
// Threading: a connection lives on one worker thread for its whole life, so it needs no strand and
// its buffers never move between cores. With handlerThreads > 0 each request's handler runs on a
// fiber of a pool of that many threads (see FiberPool), many at once, and may wait (the game
// server's waits for SQLite's writer) without holding up any event loop or pool thread; with 0 it
// runs on the connection's worker. The log sink is called on the workers and the pool. A failing
// connection is closed and logged, never the server.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Carrom::GameServer {

struct HttpRequestView {
    std::string_view method;  // "GET", "POST", ...
    std::string_view target;  // path and query, as sent
    std::string_view contentType;
    std::string_view body;
};

struct HttpReply {
    unsigned status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string logNote;  // appended to the request's log line; must hold no secret
};

struct HttpServerOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 0;   // 0: any free port (see Port())
    int threads = 2;           // worker threads, at least 1
    int handlerThreads = 0;    // threads of the handlers' fiber pool; 0: the handler runs on the workers
    int blockingThreads = 16;  // with a pool: threads for a handler's calls to other servers
    // With a pool: requests this says yes to run on their worker all the same (quick reads, where
    // the hop to the pool and back costs more than it saves). Called on the workers.
    std::function<bool(const HttpRequestView&)> runOnWorker;
    // Open connections at most; lowered to what the descriptor limit leaves room for.
    int maxConnections = 10000;
    std::size_t maxBodyBytes = 256 * 1024;
    std::size_t maxHeaderBytes = 16 * 1024;
    std::chrono::seconds idleTimeout{30};
    bool logRequests = true;  // one line per request; faults are logged either way
    // Both set: HTTPS only (PEM files).
    std::string certificateFile;
    std::string privateKeyFile;
};

class HttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequestView&)>;
    using LogSink = std::function<void(const std::string&)>;

    // Binds and starts serving; nullptr with error set when the address, port or TLS files fail.
    static std::unique_ptr<HttpServer> Start(const HttpServerOptions& options, Handler handler, LogSink log,
                                             std::string& error);
    ~HttpServer();  // stops

    unsigned short Port() const;
    bool Secure() const;
    // Stops accepting, drops open connections, lets the handlers still running finish and joins the
    // threads. Idempotent; not from the handler.
    void Stop();

private:
    struct Impl;
    explicit HttpServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Carrom::GameServer
