// The store's settings: SQLite unless the file asks for PostgreSQL with a connection string.
#include "services/gameserver/ServerSettings.h"

#include <gtest/gtest.h>

namespace Carrom::GameServer {
namespace {

// A null store marks a case that must be refused, and error is then a piece of the expected
// message. "{}" yields an empty store name, not "sqlite", so code that reads the setting has to
// treat both as SQLite. A connection string without the store name is refused as well as the
// reverse.
TEST(ServerSettingsTest, TheStoreIsSqliteUnlessPostgresqlIsNamedWithItsConnection) {
    struct Case {
        const char* json;
        const char* store;  // nullptr: refused
        const char* error;  // part of the refusal
    } cases[] = {
        {"{}", "", ""},
        {R"({"store": "sqlite"})", "sqlite", ""},
        {R"({"store": "postgresql", "postgresql": "host=/run/pg dbname=carrom", "postgresqlConnections": 32})",
         "postgresql", ""},
        {R"({"store": "postgresql"})", nullptr, "setting postgresql"},
        {R"({"postgresql": "host=/run/pg password=secret"})", nullptr, "setting postgresql"},
        {R"({"store": "mysql"})", nullptr, "setting store must be sqlite or postgresql"},
        {R"({"store": "postgresql", "postgresql": "host=x", "postgresqlConnections": -1})", nullptr,
         "postgresqlConnections"},
        {R"({"store": 5})", nullptr, "store"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto settings = ParseServerSettings(c.json, error);
        if (!c.store) {
            EXPECT_FALSE(settings) << c.json;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
            // One refused input contains "password=secret". The message may name the setting but
            // must not repeat its value, because connection strings carry passwords.
            EXPECT_EQ(error.find("secret"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(settings) << c.json << ": " << error;
        EXPECT_EQ(settings->store, c.store);
    }
}

}  // namespace
}  // namespace Carrom::GameServer
