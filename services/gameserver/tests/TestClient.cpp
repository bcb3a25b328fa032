#include "services/gameserver/tests/TestClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <optional>
#include <stdexcept>

namespace Carrom::GameServer::Testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

std::string FormEncode(const std::map<std::string, std::string>& fields) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto encode = [](const std::string& text) {
        std::string out;
        // The bytes are taken as unsigned because std::isalnum is undefined for negative values
        // and the shift below has to give an index from 0 to 15. For example '/' is 0x2F and
        // becomes %2F, while a literal '+' becomes %2B and so stays distinct from an encoded
        // space.
        for (const unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
                out.push_back(static_cast<char>(c));
            else if (c == ' ')
                out.push_back('+');
            else {
                out.push_back('%');
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
            }
        }
        return out;
    };
    std::string body;
    for (const auto& [key, value] : fields) {
        if (!body.empty()) body.push_back('&');
        body += encode(key) + "=" + encode(value);
    }
    return body;
}

struct TestClient::Impl {
    unsigned short port;
    bool tls;
    net::io_context ioc;
    ssl::context tlsContext{ssl::context::tls_client};
    std::optional<beast::tcp_stream> plain;
    std::optional<beast::ssl_stream<beast::tcp_stream>> secure;
    // Kept across requests because a read may take in more bytes than one response needs; the rest
    // belongs to the next.
    beast::flat_buffer buffer;
    int requests = 0;

    Impl(unsigned short p, bool t) : port(p), tls(t) { tlsContext.set_verify_mode(ssl::verify_none); }

    void Connect() {
        tcp::resolver resolver(ioc);
        const auto endpoints = resolver.resolve("127.0.0.1", std::to_string(port));
        // Bytes left over from an earlier connection would otherwise be parsed as the start of the
        // next response.
        buffer.clear();
        requests = 0;
        if (tls) {
            // A TLS stream cannot be used again after its session has ended, so each connection
            // gets a new object.
            secure.emplace(ioc, tlsContext);
            beast::get_lowest_layer(*secure).connect(endpoints);
            secure->handshake(ssl::stream_base::client);
        } else {
            plain.emplace(ioc);
            plain->connect(endpoints);
        }
    }

    template <class Stream>
    RawReply Exchange(Stream& stream, http::request<http::string_body>& request) {
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(30));
        http::write(stream, request);
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        ++requests;
        // True when the end of this response is tied to the end of the connection, as with
        // "Connection: close". The stream is destroyed here, so it must not be touched below this
        // block.
        if (response.need_eof()) {
            plain.reset();
            secure.reset();
        }
        return {response.result_int(), std::string(response[http::field::content_type]), response.body()};
    }

    RawReply Once(http::request<http::string_body>& request) {
        if (!plain && !secure) Connect();
        return tls ? Exchange(*secure, request) : Exchange(*plain, request);
    }
};

TestClient::TestClient(unsigned short port, bool tls) : impl_(std::make_unique<Impl>(port, tls)) {}
TestClient::~TestClient() = default;

RawReply TestClient::Send(const std::string& method, const std::string& target, const std::string& body,
                          const std::string& contentType) {
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    if (!body.empty() || method == "POST") {
        request.set(http::field::content_type, contentType);
        request.body() = body;
    }
    request.keep_alive(true);
    // Derives Content-Length from the body, so it has to come after the body is set.
    request.prepare_payload();
    try {
        return impl_->Once(request);
    } catch (const boost::system::system_error&) {
        // The server may close an idle keep-alive connection at any time: one fresh try.
        impl_->plain.reset();
        // Both streams have to be empty, or Once would reuse the broken one. A failure of the
        // second attempt goes to the caller.
        impl_->secure.reset();
        return impl_->Once(request);
    }
}

nlohmann::json TestClient::Post(const std::string& action, const std::map<std::string, std::string>& fields) {
    const auto reply = Send("POST", "/carrom/v1/json?action=" + action, FormEncode(fields));
    if (reply.status != 200)
        throw std::runtime_error("HTTP " + std::to_string(reply.status) + ": " + reply.body);
    return nlohmann::json::parse(reply.body);
}

int TestClient::RequestsOnConnection() const {
    return impl_->requests;
}

}  // namespace Carrom::GameServer::Testing
