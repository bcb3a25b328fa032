/*
 * Asks the game server over plain HTTP whether a token belongs to a user. Create checks the base
 * URL and starts one thread that runs the io_context; Verify builds a Question and posts it there,
 * and the Question then moves from handler to handler until Finish reports the verdict. All
 * handlers and callbacks run on that one thread, so a Question needs no lock, but a slow callback
 * holds up the other questions.
 */
#include "services/roomserver/GameServerAccessVerifier.h"

#include "services/roomserver/RoomSettings.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <thread>

namespace Carrom::RoomServer {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Keeps unreserved characters and writes other bytes as a percent sign and two hex digits: a plus,
// 0x2B, gives hex[2] and hex[11], so "%2B". Unescaped, it would be read as a space, and an
// ampersand would end the field. The unsigned char matters, because a negative value would index
// outside the digits.
std::string FormEscape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// One question: resolve, connect, POST, read the answer, all under one deadline.
class Question : public std::enable_shared_from_this<Question> {
public:
    Question(net::io_context& io, std::string host, std::string port, std::string target, std::string body,
             std::chrono::milliseconds timeout, std::function<void(AccessVerdict)> done)
        : resolver_(io),
          stream_(io),
          host_(std::move(host)),
          port_(std::move(port)),
          timeout_(timeout),
          done_(std::move(done)) {
        request_.method(http::verb::post);
        request_.target(target);
        request_.version(11);
        request_.set(http::field::host, host_);
        request_.set(http::field::content_type, "application/x-www-form-urlencoded");
        request_.set(http::field::connection, "close");
        request_.body() = std::move(body);
        // Must follow the body, because it sets the Content-Length from it.
        request_.prepare_payload();
    }

    // Each pending handler holds a shared pointer to the Question, which keeps it alive without
    // another owner. This needs an object already held by a shared_ptr, so it cannot be done in
    // the constructor.
    void Start() {
        resolver_.async_resolve(host_, port_,
                                beast::bind_front_handler(&Question::OnResolve, shared_from_this()));
    }

private:
    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return Finish(AccessVerdict::Unavailable);
        // Set once and not renewed, so connecting, writing and reading share this one time limit.
        stream_.expires_after(timeout_);
        stream_.async_connect(results, beast::bind_front_handler(&Question::OnConnect, shared_from_this()));
    }
    void OnConnect(beast::error_code ec, const tcp::endpoint&) {
        if (ec) return Finish(AccessVerdict::Unavailable);
        http::async_write(stream_, request_,
                          beast::bind_front_handler(&Question::OnWrite, shared_from_this()));
    }
    void OnWrite(beast::error_code ec, std::size_t) {
        if (ec) return Finish(AccessVerdict::Unavailable);
        // An answer over 65536 bytes makes the read fail and so counts as Unavailable.
        parser_.body_limit(64 * 1024);
        http::async_read(stream_, buffer_, parser_,
                         beast::bind_front_handler(&Question::OnRead, shared_from_this()));
    }
    void OnRead(beast::error_code ec, std::size_t) {
        // An HTTP failure says nothing about the token, so it must not turn into Refused.
        if (ec || parser_.get().result() != http::status::ok) return Finish(AccessVerdict::Unavailable);
        // The last argument turns exceptions off: bad JSON gives a discarded value, where a throw
        // would leave the thread's run() and end the process.
        const auto answer = nlohmann::json::parse(parser_.get().body(), nullptr, false);
        if (answer.is_discarded() || !answer.is_object() || !answer.contains("requestStatus") ||
            !answer["requestStatus"].is_object())
            return Finish(AccessVerdict::Unavailable);
        const std::string status = answer["requestStatus"].value("status", "");
        // "LOGOUT" is the game server's word for a token that is not the user's (or no longer valid).
        if (status == "OK") return Finish(AccessVerdict::Valid);
        if (status == "LOGOUT") return Finish(AccessVerdict::Refused);
        // Any other status, such as "FAIL", is no verdict on the token.
        Finish(AccessVerdict::Unavailable);
    }
    // Every path ends here. The shutdown error is ignored because the socket may never have
    // connected, for example after a failed resolve.
    void Finish(AccessVerdict verdict) {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        if (auto done = std::move(done_)) done(verdict);
    }

    tcp::resolver resolver_;
    beast::tcp_stream stream_;
    std::string host_;
    std::string port_;
    std::chrono::milliseconds timeout_;
    std::function<void(AccessVerdict)> done_;
    http::request<http::string_body> request_;
    beast::flat_buffer buffer_;
    http::response_parser<http::string_body> parser_;
};

}  // namespace

// The work guard keeps run() from returning while no question is open. It is declared after io
// because it is built from it.
struct GameServerAccessVerifier::Impl {
    net::io_context io;
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
    std::string host;
    std::string port;
    std::string target;
    std::chrono::milliseconds timeout{5000};
    std::thread thread;
};

std::unique_ptr<GameServerAccessVerifier> GameServerAccessVerifier::Create(const std::string& baseUrl,
                                                                           std::chrono::milliseconds timeout,
                                                                           std::string& error) {
    const std::string scheme = "http://";
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    if (baseUrl.rfind(scheme, 0) != 0) {
        error = "the game server URL must start with http://, not " + baseUrl;
        return nullptr;
    }
    const auto slash = baseUrl.find('/', scheme.size());
    const std::string authority =
        baseUrl.substr(scheme.size(), slash == std::string::npos ? std::string::npos : slash - scheme.size());
    std::string path = slash == std::string::npos ? "/" : baseUrl.substr(slash);
    // The path holds at least a slash by now, so back() is valid. A path of "/carrom" becomes
    // "/carrom/json?action=checkRoomAccess" below.
    if (path.back() != '/') path.push_back('/');
    auto impl = std::make_unique<Impl>();
    unsigned short port = 80;
    if (authority.find(':') != std::string::npos) {
        if (!SplitHostPort(authority, impl->host, port) || port == 0) {
            error = "bad host or port in the game server URL " + baseUrl;
            return nullptr;
        }
    } else {
        impl->host = authority;
    }
    // Reached without a port too, so a URL with nothing between the scheme and the path is caught
    // here.
    if (impl->host.empty()) {
        error = "no host in the game server URL " + baseUrl;
        return nullptr;
    }
    impl->port = std::to_string(port);
    impl->target = path + "json?action=checkRoomAccess";
    impl->timeout = timeout;
    // The Impl stays at the same heap address when its unique_ptr is moved, so the thread's
    // pointer remains good.
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->io.run(); });
    return std::unique_ptr<GameServerAccessVerifier>(new GameServerAccessVerifier(std::move(impl)));
}

GameServerAccessVerifier::GameServerAccessVerifier(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// stop() makes run() return even with questions open, and the join must come before impl_ is
// freed, since the thread still uses its io_context.
GameServerAccessVerifier::~GameServerAccessVerifier() {
    impl_->work.reset();
    impl_->io.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

void GameServerAccessVerifier::Verify(std::int32_t userId, const std::string& token,
                                      std::function<void(AccessVerdict)> done) {
    std::string body =
        "user_id=" + std::to_string(userId) + "&access_token=" + FormEscape(token) + "&device_id=room";
    auto question = std::make_shared<Question>(impl_->io, impl_->host, impl_->port, impl_->target,
                                               std::move(body), impl_->timeout, std::move(done));
    // Verify may be called from any thread; posting moves the start to the thread that runs all
    // later steps.
    net::post(impl_->io, [question] { question->Start(); });
}

}  // namespace Carrom::RoomServer
