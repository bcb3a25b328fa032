#pragma once
// The form fields of one request (application/x-www-form-urlencoded), decoded with limits, and the
// typed reads the actions use. A read that fails records why; the action then answers "FAIL" with
// that message.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Carrom::GameServer {

class FormFields {
public:
    struct Limits {
        std::size_t maxFields = 64;
        std::size_t maxNameBytes = 64;
        std::size_t maxValueBytes = 64 * 1024;
    };

    // Decodes a form body; nullopt with error set when it is malformed or over a limit.
    static std::optional<FormFields> Parse(std::string_view body, const Limits& limits, std::string& error);

    bool Has(const std::string& name) const { return fields_.count(name) != 0; }
    // The raw value, or nullopt when absent.
    std::optional<std::string> Get(const std::string& name) const;

    // Typed reads. Each returns nullopt and records an error when the field is absent (for the
    // Required forms) or malformed; Optional forms give the fallback when the field is absent or empty.
    std::optional<std::string> RequiredText(const std::string& name, std::size_t maxLength);
    std::string OptionalText(const std::string& name, std::size_t maxLength, std::string fallback = {});
    std::optional<std::int64_t> RequiredInteger(const std::string& name, std::int64_t min, std::int64_t max);
    std::optional<std::int64_t> OptionalInteger(const std::string& name, std::int64_t min, std::int64_t max,
                                                std::int64_t fallback);
    // "1"/"true"/"True" or "0"/"false"/"False".
    std::optional<bool> OptionalFlag(const std::string& name, bool fallback);

    // The first error recorded by a typed read, "" while all reads were good.
    const std::string& Error() const { return error_; }
    bool Failed() const { return !error_.empty(); }
    void Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }

private:
    std::map<std::string, std::string> fields_;
    std::string error_;
};

// Percent-decoding with '+' as a blank; nullopt on a broken escape.
std::optional<std::string> UrlDecode(std::string_view text);

}  // namespace Carrom::GameServer
