/*
 * Runs a small HTTP listener that catches one browser redirect. Open binds the port, queues the
 * first accept and starts the thread; from then on Accept handles one connection at a time and
 * queues itself again until a GET for /callback arrives. The query is the state shared between
 * that thread and the caller, and the mutex guards it. The destructor stops the context and joins
 * the thread before any member goes away.
 */
#include "account/LoopbackRedirect.h"

#include <utility>  // Boost.Asio 1.74 uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast.hpp>

namespace Carrom {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// The acceptor is built on the context, so the context is declared first and destroyed last.
struct LoopbackRedirect::Io {
    asio::io_context context;
    tcp::acceptor acceptor{context};
};

namespace {

constexpr const char* kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Carrom</title></head>"
    "<body><p>You are signed in. You can close this page and return to the game.</p></body></html>";

}  // namespace

std::unique_ptr<LoopbackRedirect> LoopbackRedirect::Open(std::string& error) {
    std::unique_ptr<LoopbackRedirect> redirect(new LoopbackRedirect());
    redirect->io_ = std::make_unique<Io>();
    beast::error_code ec;
    tcp::acceptor& acceptor = redirect->io_->acceptor;
    // 127.0.0.1 only: nothing off this machine can deliver a code to the game.
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    // Each step runs only if the one before succeeded, so `ec` holds the first failure.
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(4, ec);
    if (ec) {
        error = "cannot listen on a loopback port for the sign-in: " + ec.message();
        return nullptr;
    }
    // Port 0 was asked for, so the real number exists only after the bind.
    redirect->port_ = acceptor.local_endpoint().port();
    // Must come before the thread starts: run() returns at once when the context has no work.
    redirect->Accept();
    // The raw pointer stays valid because the destructor joins this thread before `io_` is
    // released.
    redirect->thread_ = std::thread([io = redirect->io_.get()] { io->context.run(); });
    return redirect;
}

void LoopbackRedirect::Accept() {
    io_->acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) return;  // stopped
        // The stream, buffer and parser are shared with the handlers below, which keep them alive
        // until the asynchronous read and write are done.
        auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
        auto buffer = std::make_shared<beast::flat_buffer>();
        auto parser = std::make_shared<http::request_parser<http::empty_body>>();
        // A request header over 8192 bytes ends the read with an error, which leads back to
        // Accept.
        parser->header_limit(8 * 1024);
        // A browser that connects and says nothing is dropped, and the wait goes on.
        stream->expires_after(std::chrono::seconds(10));
        http::async_read(
            *stream, *buffer, *parser, [this, stream, buffer, parser](beast::error_code ec, size_t) {
                // A timeout, a dropped connection or a malformed request costs only that
                // connection; the next one is awaited.
                if (ec) return Accept();
                const auto& request = parser->get();
                const std::string target(request.target());
                const size_t q = target.find('?');
                // For "/callback?code=x" `q` is 9 and the path before it matches. With no '?' the
                // whole target is compared. A POST to the same path gets the 404.
                const bool callback =
                    target.substr(0, q) == "/callback" && request.method() == http::verb::get;
                auto response = std::make_shared<http::response<http::string_body>>(
                    callback ? http::status::ok : http::status::not_found, request.version());
                response->set(http::field::content_type, "text/html; charset=utf-8");
                // The address of this page carries the sign-in's query, so the browser is told not
                // to store it.
                response->set(http::field::cache_control, "no-store");
                response->body() = callback ? kPage : "not here";
                response->keep_alive(false);
                // Sets the content length from the body, so it follows the body's assignment.
                response->prepare_payload();
                if (callback) {
                    std::lock_guard lock(mutex_);
                    // Stored before the page is written, so the sign-in can go on even if the
                    // browser closes early. A redirect without a query stores an empty string,
                    // which Query tells apart from still waiting.
                    query_ = q == std::string::npos ? std::string() : target.substr(q + 1);
                }
                http::async_write(*stream, *response,
                                  [this, stream, response, callback](beast::error_code, size_t) {
                                      beast::error_code ignored;
                                      stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
                                      // After the callback no new accept is queued, so the context
                                      // runs out of work and the thread ends by itself.
                                      if (!callback) Accept();
                                  });
            });
    });
}

LoopbackRedirect::~LoopbackRedirect() {
    // Stopping makes run() return despite a pending accept; without it the join would wait for a
    // browser that may never come. The thread is not joinable when Open failed before starting it.
    if (io_) io_->context.stop();
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackRedirect::RedirectUri() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/callback";
}

std::optional<std::string> LoopbackRedirect::Query() const {
    std::lock_guard lock(mutex_);
    return query_;
}

}  // namespace Carrom
