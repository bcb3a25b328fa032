#pragma once
// Where the device keeps its secrets (the game server's access token): the desktop's secret
// service through LibsecretStore, or nothing, in which case the preference file (0600) keeps them.
// Calls may block briefly (a local service); main thread only.
#include <optional>
#include <string>
#include <string_view>

namespace Carrom {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Whether a secret service answers; asked once, when the store is put to use.
    virtual bool Available() = 0;
    // The stored secret; nullopt when there is none or it could not be read.
    virtual std::optional<std::string> Get(std::string_view key) = 0;
    virtual bool Set(std::string_view key, std::string_view secret) = 0;
    virtual bool Clear(std::string_view key) = 0;
};

}  // namespace Carrom
