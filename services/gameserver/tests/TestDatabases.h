#pragma once
// The databases a test uses, on the backend this run of the tests is for: SQLite files, or
// databases of the PostgreSQL cluster that CTest starts for the run (CARROM_TEST_POSTGRESQL names
// its directory; see services/gameserver/CMakeLists.txt). Each test gets databases of its own, and
// PostgreSQL ones are dropped when the object goes.
//
// A location is what a store opens: a file path for SQLite, a connection string for PostgreSQL.
#include "services/gameserver/GameStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Carrom::GameServer::Testing {

class TestDatabases {
public:
    TestDatabases();
    ~TestDatabases();
    TestDatabases(const TestDatabases&) = delete;
    TestDatabases& operator=(const TestDatabases&) = delete;

    bool Postgres() const { return !clusterDir_.empty(); }
    // Why this run cannot test its backend ("" when it can): PostgreSQL is not installed.
    const std::string& SkipReason() const { return skipReason_; }

    // A new, empty database: the file dir/name.db, or a PostgreSQL database of a generated name. ""
    // and error set on failure.
    std::string Create(const std::filesystem::path& dir, const std::string& name, std::string& error);

    struct Opened {
        std::unique_ptr<GameStore> store;
        int schemaVersion = 0;
    };
    // Opens the store at the location as the server would; store null and error set on failure.
    // migrateTo: the schema version to stop at (0: every migration of this build).
    Opened Open(const std::string& location, int connections, std::string& error, int migrateTo = 0) const;

    // Runs SQL text against the location outside any store: "" when the database accepted it, else
    // its refusal.
    std::string Exec(const std::string& location, const std::string& sql) const;
    // The first column of the first row as a number; -1 when the query failed or found nothing.
    long long QueryNumber(const std::string& location, const std::string& sql) const;
    // Everything the database holds, as bytes or text (for looking for what must not be stored).
    std::string Contents(const std::string& location) const;

private:
    std::string clusterDir_;
    std::string clusterConnection_;  // the cluster's maintenance database
    std::string skipReason_;
    std::vector<std::string> created_;  // PostgreSQL databases to drop
};

}  // namespace Carrom::GameServer::Testing
