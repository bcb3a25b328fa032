// The HTTP side: addresses, limits, keep-alive, pages and pictures, the request log, HTTPS.
#include "services/gameserver/tests/ServerFixture.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <cstdio>
#include <fstream>

namespace Carrom::GameServer::Testing {
namespace {

class TransportTest : public ServerFixture {};

// Each refusal is checked twice: by its HTTP status and by the FAIL status in a JSON body, which
// even page addresses must return.
TEST_F(TransportTest, AddressesMethodsAndLimitsAreRefusedWithAStatus) {
    struct Case {
        const char* method;
        std::string target;
        std::string body;
        const char* contentType;
        unsigned status;
    };
    // The cases cover an unknown path, a wrong method on the JSON address and on the page address,
    // a body of 307200 bytes that is over the limit, and a broken percent escape. The last one
    // names a valid action, so only the %zz can be the reason for the 400.
    const std::vector<Case> cases = {
        {"GET", "/elsewhere", "", "", 404},
        {"GET", "/carrom/v1/json?action=syncUserData", "", "", 405},
        {"PUT", "/carrom/v1/?action=rules", "x", "text/plain", 405},
        {"POST", "/carrom/v1/json?action=appVisit", std::string(300 * 1024, 'a'),
         "application/x-www-form-urlencoded", 413},
        {"GET", "/carrom/v1/?action=rules&x=%zz", "", "", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Every case has a connection of its own, so a connection closed after one refusal has no
        // influence on the next case.
        TestClient client(Server().Port());
        const auto reply = client.Send(c.method, c.target, c.body, c.contentType);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(nlohmann::json::parse(reply.body)["requestStatus"]["status"], "FAIL");
    }
    // The address and method are right here, so the body type is what leads to FAIL.
    const auto json = Client().Send("POST", "/carrom/v1/json?action=appVisit", "{}", "application/json");
    EXPECT_EQ(nlohmann::json::parse(json.body)["requestStatus"]["status"], "FAIL");
    // Behind a path prefix, with a charset on the form type, the action is found all the same.
    const auto prefixed = Client().Send("POST", "/game/carrom/v1/json?action=appVisit", "device_id=d",
                                        "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(nlohmann::json::parse(prefixed.body)["requestStatus"]["status"], "OK");
}

// Framing a proxy might read differently from us is refused and the connection closed, so bytes
// smuggled in a body never run as a request of their own.
TEST_F(TransportTest, TransferEncodingIsASingleChunkedOrRefused) {
    const std::string head =
        "POST /carrom/v1/json?action=appVisit HTTP/1.1\r\nHost: x\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n";
    // A whole second request hides in the chunk bytes of each refused case.
    const std::string smuggled = "GET /carrom/v1/?action=rules HTTP/1.1\r\nHost: x\r\n\r\n";
    // One chunk and the closing empty chunk. The size is hexadecimal: b is 11, the length of
    // "device_id=d". The whole text takes 21 bytes.
    const std::string chunked = "b\r\ndevice_id=d\r\n0\r\n\r\n";
    struct Case {
        const char* name;
        std::string request;
        const char* statusLine;
    };
    // Contradictory or repeated framing gives 400, even when two lengths agree, and an unsupported
    // coding without a length gives 501. In "chunked with a length" the two readings end at
    // different places: the chunks stop after 21 bytes, while a length of 40 would also swallow
    // the first 19 bytes of the second request. The accepted case has no second request behind it
    // and spells the coding with a capital, since coding names ignore case.
    const std::vector<Case> cases = {
        {"chunked twice", head + "Transfer-Encoding: chunked, chunked\r\n\r\n" + chunked + smuggled,
         "HTTP/1.1 400 "},
        {"chunked in two fields",
         head + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked + smuggled,
         "HTTP/1.1 400 "},
        {"gzip with a length",
         head + "Transfer-Encoding: gzip\r\nContent-Length: 11\r\n\r\ndevice_id=d" + smuggled,
         "HTTP/1.1 400 "},
        {"chunked with a length",
         head + "Transfer-Encoding: chunked\r\nContent-Length: 40\r\n\r\n" + chunked + smuggled,
         "HTTP/1.1 400 "},
        {"gzip alone", head + "Transfer-Encoding: gzip\r\n\r\n" + chunked + smuggled, "HTTP/1.1 501 "},
        {"gzip then chunked", head + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunked + smuggled,
         "HTTP/1.1 501 "},
        {"two lengths", head + "Content-Length: 11\r\nContent-Length: 11\r\n\r\ndevice_id=d" + smuggled,
         "HTTP/1.1 400 "},
        {"one chunked", head + "Transfer-Encoding: Chunked\r\n\r\n" + chunked, "HTTP/1.1 200 "},
    };
    namespace net = boost::asio;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net::io_context ioc;
        net::ip::tcp::socket socket(ioc);
        socket.connect({net::ip::make_address("127.0.0.1"), Server().Port()});
        net::write(socket, net::buffer(c.request));
        const bool refused = std::string(c.statusLine) != "HTTP/1.1 200 ";
        // An accepted request leaves the connection open, and the read loop below would wait for
        // more. Closing the sending side tells the server that no other request follows. Refused
        // cases skip this, so there the server has to close on its own account.
        if (!refused) socket.shutdown(net::ip::tcp::socket::shutdown_send);
        // Everything until the server closes: a refused request must be the last one answered.
        std::string received;
        // The loop ends on any error, not just end of file, because a server that closes with
        // unread bytes pending may cause a connection reset instead.
        boost::system::error_code ec;
        char chunk[4096];
        while (!ec) received.append(chunk, socket.read_some(net::buffer(chunk), ec));
        // rfind with position 0 matches only at the very start, so this is a prefix check.
        EXPECT_EQ(received.rfind(c.statusLine, 0), 0u) << received;
        // Searching from offset 1 passes over the first status line. Another match would mean that
        // the hidden request was answered as well.
        EXPECT_EQ(received.find("HTTP/1.1", 1), std::string::npos) << received;
        if (refused) EXPECT_NE(received.find("\r\nConnection: close\r\n"), std::string::npos) << received;
    }
}

TEST_F(TransportTest, OneConnectionCarriesManyRequests) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(StatusOf(Client().Post("appVisit", {{"device_id", "d"}})), "OK");
    // The count restarts at 0 on every connect, so 5 proves that one connection served all the
    // calls. Had the server closed it after the third reply, the count would be 2.
    EXPECT_EQ(Client().RequestsOnConnection(), 5);
}

// Whatever the server writes as the response head must read as HTTP to any client, not only ours.
TEST_F(TransportTest, ResponseHeadsFollowTheVersionAndConnectionOfTheRequest) {
    struct Case {
        const char* request;
        const char* statusLine;
        const char* connection;  // the Connection header expected, "" for none
        bool closes;
    };
    // HTTP/1.1 keeps the connection by default and HTTP/1.0 closes it by default, and neither
    // default needs a Connection header in the reply. Only a departure from the default is stated:
    // close for 1.1 and keep-alive for 1.0.
    const std::vector<Case> cases = {
        {"GET /elsewhere HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found", "", false},
        {"GET /elsewhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found", "close",
         true},
        {"GET /carrom/v1/?action=rules HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK", "", true},
        {"GET /carrom/v1/?action=rules HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", "HTTP/1.0 200 OK",
         "keep-alive", false},
    };
    namespace net = boost::asio;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        net::io_context ioc;
        net::ip::tcp::socket socket(ioc);
        socket.connect({net::ip::make_address("127.0.0.1"), Server().Port()});
        net::write(socket, net::buffer(std::string(c.request)));
        std::string received;
        boost::system::error_code ec;
        // Stays npos until the blank line after the head has arrived, however many reads that
        // takes. With the head ending at 120 and a length of 50, reading goes on until 174 bytes
        // are there, the 4 being the blank line's separator. Waiting for end of file instead would
        // hang on the connections that stay open.
        std::size_t headEnd = std::string::npos;
        std::size_t length = 0;
        // Read the head, then exactly Content-Length bytes of body.
        while (headEnd == std::string::npos || received.size() < headEnd + 4 + length) {
            char chunk[4096];
            const auto n = socket.read_some(net::buffer(chunk), ec);
            // A close before the announced length has arrived is an error here, so a truncated
            // reply fails the test.
            ASSERT_FALSE(ec) << ec.message();
            received.append(chunk, n);
            if (headEnd == std::string::npos && (headEnd = received.find("\r\n\r\n")) != std::string::npos) {
                const auto at = received.find("Content-Length: ");
                ASSERT_NE(at, std::string::npos) << received;
                // 16 is the length of "Content-Length: ", and stoul stops at the carriage return
                // after the digits.
                length = std::stoul(received.substr(at + 16));
            }
        }
        // The extra 2 keeps the line end of the last header, so the searches below for a full
        // header line also match when that header comes last.
        const std::string head = received.substr(0, headEnd + 2);
        EXPECT_EQ(head.rfind(std::string(c.statusLine) + "\r\n", 0), 0u) << head;
        EXPECT_NE(head.find("\r\nContent-Type: "), std::string::npos) << head;
        EXPECT_NE(head.find("\r\nCache-Control: no-store\r\n"), std::string::npos) << head;
        const auto connection = head.find("\r\nConnection: ");
        if (*c.connection)
            EXPECT_NE(head.find(std::string("\r\nConnection: ") + c.connection + "\r\n"), std::string::npos)
                << head;
        else
            EXPECT_EQ(connection, std::string::npos) << head;
        // Bytes beyond the body would mean that the announced length is too short.
        EXPECT_EQ(received.size(), headEnd + 4 + length);
        if (c.closes) {
            char extra = 0;
            // This read blocks until the server closes, so it is made only for the cases that
            // expect a close.
            socket.read_some(net::buffer(&extra, 1), ec);
            EXPECT_EQ(ec, net::error::eof);
        }
    }
}

TEST_F(TransportTest, ServesPagesAndUploadedPictures) {
    // The server is called up before any file is written, so pictures and pages added afterwards
    // must be found at request time.
    Server();
    std::filesystem::create_directories(dataDir / "images" / "USER");
    // The temporary stream closes at the end of the statement, which puts the bytes on disk before
    // the request is sent.
    std::ofstream(dataDir / "images" / "USER" / "101.png", std::ios::binary) << "\x89PNG fake";
    const auto picture = Client().Send("GET", "/carrom/v1/?action=getImage&image_type=USER&key=101");
    EXPECT_EQ(picture.status, 200u);
    EXPECT_EQ(picture.contentType, "image/png");
    EXPECT_EQ(picture.body, "\x89PNG fake");
    // These are a picture that does not exist, a path that decodes to ../../carrom.db and would
    // climb from images/USER to dataDir, a negative number and an empty key. All get the same 404,
    // so the answer does not tell a bad key from an absent picture.
    for (const auto* missing : {"key=102", "key=..%2F..%2Fcarrom.db", "key=-1", "key="}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(Client()
                      .Send("GET", std::string("/carrom/v1/?action=getImage&image_type=USER&") + missing)
                      .status,
                  404u);
    }
    // The test has written no page files yet, so these replies do not depend on any.
    for (const auto* page : {"rules", "privacy_policy"}) {
        const auto reply = Client().Send("GET", std::string("/carrom/v1/?action=") + page);
        EXPECT_EQ(reply.status, 200u);
        EXPECT_NE(reply.body.find("<html"), std::string::npos);
    }
    // The rules page has already been served once, so this also shows that a new file takes effect
    // without a restart.
    std::filesystem::create_directories(dataDir / "pages");
    std::ofstream(dataDir / "pages" / "rules.html") << "<html>house rules</html>";
    EXPECT_EQ(Client().Send("GET", "/carrom/v1/?action=rules").body, "<html>house rules</html>");
}

TEST_F(TransportTest, LogsOneLinePerRequestWithoutSecrets) {
    const auto a = Guest();
    Client().Post("syncUserData", {{"access_token", a.token}});
    // An unknown token is still answered with HTTP 200, as Post throws on anything else; the
    // refusal is the LOGOUT status inside the reply.
    Client().Post("syncUserData", {{"access_token", "forged-token"}});
    const auto lines = LogLines();
    // Guest accounts for the first line and the two calls for the others, so the indexes below
    // depend on this order.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("action=syncUserData status=OK"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("status=LOGOUT"), std::string::npos) << lines[2];
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(a.token), std::string::npos);
        EXPECT_EQ(line.find("forged-token"), std::string::npos);
    }
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
void WriteCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_NE(pkey, nullptr);
    X509* x509 = X509_new();
    // The field counts from zero, so 2 stands for X.509 version 3.
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    // Starting an hour in the past makes the certificate valid at once, even if clocks differ a
    // little. It ends an hour from now.
    X509_gmtime_adj(X509_getm_notBefore(x509), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Subject and issuer being equal is what makes it self-signed. The name is copied, so it must
    // be complete by now.
    X509_set_issuer_name(x509, name);
    // The signature covers the fields set above; changing any of them afterwards would invalidate
    // it.
    ASSERT_GT(X509_sign(x509, pkey, EVP_sha256()), 0);
    FILE* out = std::fopen(certificate.c_str(), "wb");
    PEM_write_X509(out, x509);
    std::fclose(out);
    out = std::fopen(key.c_str(), "wb");
    // Without a cipher the key is written unencrypted, so the server needs no passphrase to load
    // it.
    PEM_write_PrivateKey(out, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(x509);
    EVP_PKEY_free(pkey);
}

TEST_F(TransportTest, SpeaksHttpsWhenACertificateIsConfigured) {
    std::filesystem::create_directories(dataDir);
    WriteCertificate(dataDir / "cert.pem", dataDir / "key.pem");
    // The settings are filled in before this test first asks for the server, which has to find
    // both files when it starts.
    settings.certificateFile = (dataDir / "cert.pem").string();
    settings.privateKeyFile = (dataDir / "key.pem").string();
    ASSERT_TRUE(Server().Secure());
    const auto a = Guest();
    EXPECT_EQ(StatusOf(Client().Post("syncUserData", {{"access_token", a.token}})), "OK");

    settings.privateKeyFile = (dataDir / "missing.pem").string();
    // A second server with a directory of its own, so it does not share data with the one already
    // running. Its certificate is valid and only the key file is missing.
    GameServerOptions broken;
    broken.settings = settings;
    broken.dataDir = (dataDir / "other").string();
    std::string error;
    auto server = GameServer::Open(broken, error);
    ASSERT_TRUE(server) << error;
    // Opening succeeds and the missing key shows up on Listen, with a message that names the
    // cause.
    EXPECT_FALSE(server->Listen(error));
    EXPECT_NE(error.find("TLS certificate or key"), std::string::npos) << error;
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
