#pragma once
// The redirect end of a browser sign-in: an HTTP listener on 127.0.0.1 only, on a port the system
// picks, that waits on a thread of its own for the one request to /callback, answers the browser
// with a short page and keeps the request's query. Requests to other paths are answered 404 and
// the wait goes on. Destroying it stops the listener and joins the thread.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Carrom {

class LoopbackRedirect {
public:
    // Listening when it returns; null with `error` set when no loopback port could be opened.
    static std::unique_ptr<LoopbackRedirect> Open(std::string& error);
    ~LoopbackRedirect();

    unsigned short Port() const { return port_; }
    // "http://127.0.0.1:<port>/callback".
    std::string RedirectUri() const;
    // The query of the redirect once it came (thread-safe); nullopt while waiting.
    std::optional<std::string> Query() const;

private:
    LoopbackRedirect() = default;
    void Accept();  // on the listener's thread (or before it starts)
    struct Io;
    std::unique_ptr<Io> io_;
    std::thread thread_;
    unsigned short port_ = 0;
    mutable std::mutex mutex_;
    std::optional<std::string> query_;
};

}  // namespace Carrom
