#pragma once
// Certificates made at test time with OpenSSL: a certificate authority and a server certificate it
// signed for 127.0.0.1 and localhost. Nothing is read from or written to a fixed place.
#include <filesystem>
#include <string>

namespace engine::testing {

struct TestCertificates {
    std::string caPem;          // the authority a client must trust
    std::string serverCertPem;  // issued by caPem for IP 127.0.0.1 and DNS localhost
    std::string serverKeyPem;

    // A new authority with its own key every call, so two calls never trust each other.
    static TestCertificates Make(const std::string& authorityName);
};

// Writes `text` to `path` and returns the path as a string.
std::string WriteTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace engine::testing
