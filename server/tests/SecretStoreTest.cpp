// The access token in a secret store: moved there from the file, read back by the next run, gone
// with the account; and the preference file as the fallback where no secret service runs or the
// service refuses a write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

#include "engine/core/Random.h"
#include "engine/storage/sqlite/SqliteKeyValueStore.h"
#include "server/LibsecretStore.h"
#include "server/PreferenceManager.h"
#include "server/SecretStore.h"

namespace Carrom {
namespace {
namespace fs = std::filesystem;

// A secret service in memory, shared by the "runs" of one test.
class MemorySecrets final : public SecretStore {
public:
    // The two flags fail at different points: with `available` false the service reports itself
    // missing, while `refuseWrites` leaves it present and makes only `Set` fail.
    bool available = true, refuseWrites = false;
    // The transparent comparator lets `find` take a string_view directly. Tests also read the map
    // themselves to see what was really stored.
    std::map<std::string, std::string, std::less<>> secrets;
    bool Available() override { return available; }
    std::optional<std::string> Get(std::string_view key) override {
        const auto it = secrets.find(key);
        return it == secrets.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool Set(std::string_view key, std::string_view secret) override {
        if (refuseWrites) return false;
        secrets[std::string(key)] = std::string(secret);
        return true;
    }
    // Returns true only when an entry was there to erase; clearing an absent key gives false.
    bool Clear(std::string_view key) override { return secrets.erase(std::string(key)) > 0; }
};

class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("carrom-secrets-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Every call opens the same database file in `dir_` again, which is how a test plays a later
    // start of the game. The manager comes back without a secret store, so a test that wants one
    // calls `UseSecretStore` itself.
    std::unique_ptr<PreferenceManager> Run() {
        auto store = engine::SqliteKeyValueStore::Open(dir_ / PreferenceManager::kFileName);
        EXPECT_TRUE(store);
        return std::make_unique<PreferenceManager>(
            std::shared_ptr<engine::KeyValueStore>(std::move(store.Value())), random_,
            [](std::string_view) { return std::nullopt; });
    }
    // Reads the key straight from the underlying store, since `AccessToken()` could answer from
    // the secret store and hide a copy left in the file.
    std::optional<std::string> InFile(PreferenceManager& p) { return p.Store().GetString("accessToken"); }

    fs::path dir_;
    engine::Random random_{3};
    std::shared_ptr<MemorySecrets> secrets_ = std::make_shared<MemorySecrets>();
};

TEST_F(SecretStoreTest, TheTokenLivesInTheSecretStoreAndNotInTheFile) {
    {
        auto first = Run();
        // Written before a secret store is attached, so the token lands in the file. That is the
        // state the move in `UseSecretStore` starts from.
        first->AccessToken("from-an-older-version");
        first->UseSecretStore(secrets_);
        EXPECT_EQ(first->AccessToken(), "from-an-older-version");
        EXPECT_EQ(secrets_->secrets.at("accessToken"), "from-an-older-version") << "moved over";
        EXPECT_FALSE(InFile(*first)) << "and gone from the file";
        // A token set inside a grouped write must take the same route as a single one: the secret
        // store gets it and the file does not.
        first->WriteTogether([&] {
            first->UserId(12);
            first->AccessToken("t-12");
        });
        EXPECT_FALSE(InFile(*first));
    }
    auto next = Run();
    next->UseSecretStore(secrets_);
    EXPECT_EQ(next->UserId(), 12);
    EXPECT_EQ(next->AccessToken(), "t-12");
    next->ClearPreference();
    EXPECT_EQ(next->AccessToken(), "");
    EXPECT_TRUE(secrets_->secrets.empty()) << "the account's wipe takes the secret too";
}

TEST_F(SecretStoreTest, WithoutAServiceOrWhenItRefusesTheFileKeepsTheToken) {
    struct Case {
        const char* name;
        // In the second case the service claims to be available, so the fallback can be triggered
        // only by the failing `Set`.
        bool available, refuseWrites;
    } const cases[] = {{"no service", false, false}, {"writes refused", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        secrets_->available = c.available;
        secrets_->refuseWrites = c.refuseWrites;
        // Both cases share `dir_`, so the second starts with "t-no service" already in the file.
        auto p = Run();
        p->UseSecretStore(secrets_);
        p->AccessToken(std::string("t-") + c.name);
        EXPECT_EQ(p->AccessToken(), std::string("t-") + c.name);
        EXPECT_EQ(InFile(*p), std::string("t-") + c.name);
        EXPECT_TRUE(secrets_->secrets.empty());
        EXPECT_EQ(Run()->AccessToken(), std::string("t-") + c.name)
            << "a later run without the service reads it";
    }
    // The mask limits the comparison to the ordinary permission bits, which must be exactly 0600
    // because the file can hold the token.
    EXPECT_EQ(fs::status(dir_ / PreferenceManager::kFileName).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SecretStoreTest, TheDesktopStoreIsUnavailableWithoutASessionBus) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied before the variable is unset, because the pointer from getenv need not stay valid
    // once the environment changes.
    const std::optional<std::string> saved = bus ? std::optional<std::string>(bus) : std::nullopt;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    LibsecretStore store(dir_);
    EXPECT_FALSE(store.Available());
    EXPECT_FALSE(store.Set("accessToken", "x"));
    EXPECT_FALSE(store.Get("accessToken"));
    // The checks above are EXPECT, so a failure still reaches this restore. A variable that was
    // not set at the start stays unset.
    if (saved) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
}

}  // namespace
}  // namespace Carrom
