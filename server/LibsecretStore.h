#pragma once
// The desktop's secret service (GNOME Keyring, KWallet's service and the like) through libsecret.
// Secrets are filed under this game and its data directory, so two copies of the game with their
// own data keep apart. Without a session bus, or with no service answering on it, Available() is
// false and nothing is stored here.
#include <filesystem>

#include "server/SecretStore.h"

namespace Carrom {

class LibsecretStore final : public SecretStore {
public:
    explicit LibsecretStore(std::filesystem::path dataDir);

    bool Available() override;
    std::optional<std::string> Get(std::string_view key) override;
    bool Set(std::string_view key, std::string_view secret) override;
    bool Clear(std::string_view key) override;

private:
    std::string dataDir_;
    std::optional<bool> available_;
};

}  // namespace Carrom
