#pragma once
// A blocking HTTP/1.1 client for the tests: one keep-alive connection to the server under test,
// plain or TLS (TLS without certificate checks: the tests make their own certificate).
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace Carrom::GameServer::Testing {

struct RawReply {
    unsigned status = 0;
    std::string contentType;
    std::string body;
};

class TestClient {
public:
    TestClient(unsigned short port, bool tls = false);
    ~TestClient();

    // POSTs the fields (form-encoded, in map order) to /carrom/v1/json?action=<action>.
    nlohmann::json Post(const std::string& action, const std::map<std::string, std::string>& fields);
    // Any request; reconnects once when the server has closed the connection.
    RawReply Send(const std::string& method, const std::string& target, const std::string& body = {},
                  const std::string& contentType = "application/x-www-form-urlencoded");
    // Requests sent over the current connection (keep-alive check).
    int RequestsOnConnection() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

std::string FormEncode(const std::map<std::string, std::string>& fields);

}  // namespace Carrom::GameServer::Testing
