/*
 * Gives tests their databases on one of two backends, chosen once in the constructor from an
 * environment variable and asked for through Postgres() afterwards. Create yields a location
 * string, which the caller passes to Open for a store or to Exec, QueryNumber and Contents to
 * reach the data behind the store's back. Those three open a connection of their own for each call
 * and close it on return. PostgreSQL databases are remembered in created_ so that the destructor
 * can drop them.
 */
#include "services/gameserver/tests/TestDatabases.h"

#include "engine/storage/SqliteDatabase.h"
#include "services/gameserver/PostgresGameStore.h"
#include "services/gameserver/SqliteGameStore.h"

#include <libpq-fe.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace Carrom::GameServer::Testing {

namespace {

// A missing or unreadable file gives "", which callers rely on: the constructor for an absent
// conninfo and Contents for an absent write-ahead log.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

struct PgConnection {
    explicit PgConnection(const std::string& location) : conn(PQconnectdb(location.c_str())) {}
    // libpq hands back a connection object even when connecting failed, and it must be released
    // too. Until then it holds the error text that PgError reads.
    ~PgConnection() { PQfinish(conn); }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;
    bool Ok() const { return conn && PQstatus(conn) == CONNECTION_OK; }
    PGconn* conn;
};

struct PgResult {
    explicit PgResult(PGresult* r) : result(r) {}
    ~PgResult() { PQclear(result); }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    bool Ok() const {
        // PQexec may return null, for instance when it runs out of memory, and that counts as a
        // failure. Commands without rows and queries with rows report success by different codes,
        // so both are accepted.
        const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    PGresult* result;
};

std::string PgError(PGconn* conn) {
    return Trimmed(conn ? PQerrorMessage(conn) : "no connection");
}

}  // namespace

TestDatabases::TestDatabases() {
    const char* dir = std::getenv("CARROM_TEST_POSTGRESQL");
    if (!dir || !*dir) return;
    clusterDir_ = dir;
    const auto skipped = std::filesystem::path(clusterDir_) / "skipped";
    if (std::filesystem::exists(skipped)) {
        // clusterConnection_ stays empty on this path, so Create would fail; a test has to look at
        // SkipReason first.
        skipReason_ = Trimmed(FileText(skipped)) + ": the PostgreSQL run of this test is skipped";
        return;
    }
    // A cluster that should be there and is not fails each test, on Create.
    clusterConnection_ = Trimmed(FileText(std::filesystem::path(clusterDir_) / "conninfo"));
}

TestDatabases::~TestDatabases() {
    if (created_.empty()) return;
    // The drop runs from the maintenance database, since PostgreSQL refuses to drop the database a
    // session is connected to. FORCE ends sessions still open on it, which would otherwise block
    // the drop. Errors are ignored here.
    PgConnection admin(clusterConnection_);
    if (!admin.Ok()) return;
    for (const auto& name : created_)
        PgResult(PQexec(admin.conn, ("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)").c_str()));
}

std::string TestDatabases::Create(const std::filesystem::path& dir, const std::string& name,
                                  std::string& error) {
    if (!Postgres()) {
        std::error_code ec;
        // Only the directory is made; the database file does not exist until something opens the
        // location.
        std::filesystem::create_directories(dir, ec);
        return (dir / (name + ".db")).string();
    }
    if (clusterConnection_.empty()) {
        error = "no PostgreSQL cluster in " + clusterDir_ + " (CTest starts it: run the tests through ctest)";
        return "";
    }
    // Names from a counter and the process id only (letters, digits, underscores): safe to splice.
    static std::atomic<int> counter{0};
    std::random_device seed;
    // Process 4321 with a random part of 57 gets t4321_57_0 first. The leading letter makes it a
    // valid identifier without quotes, and being all lower case it is not changed by PostgreSQL's
    // case folding, so the dbname below matches it.
    const std::string database = "t" + std::to_string(::getpid()) + "_" + std::to_string(seed() % 100000) +
                                 "_" + std::to_string(counter++);
    PgConnection admin(clusterConnection_);
    if (!admin.Ok()) {
        error = PgError(admin.conn);
        return "";
    }
    PgResult created(PQexec(admin.conn, ("CREATE DATABASE " + database).c_str()));
    if (!created.Ok()) {
        error = PgError(admin.conn);
        return "";
    }
    created_.push_back(database);
    // The appended keyword requires conninfo to be in the keyword=value form, not a URI.
    return clusterConnection_ + " dbname=" + database;
}

TestDatabases::Opened TestDatabases::Open(const std::string& location, int connections, std::string& error,
                                          int migrateTo) const {
    Opened opened;
    if (Postgres()) {
        auto store = PostgresGameStore::Open(location, connections, error,
                                             migrateTo > 0 ? migrateTo : PostgresGameStore::kLatestSchema);
        // Read before the move below, which leaves the local pointer null. A store that failed to
        // open leaves the version at 0.
        if (store) opened.schemaVersion = store->SchemaVersion();
        opened.store = std::move(store);
    } else {
        auto store = SqliteGameStore::Open(location, connections, error,
                                           migrateTo > 0 ? migrateTo : SqliteGameStore::kLatestSchema);
        if (store) opened.schemaVersion = store->SchemaVersion();
        opened.store = std::move(store);
    }
    return opened;
}

std::string TestDatabases::Exec(const std::string& location, const std::string& sql) const {
    if (!Postgres()) {
        auto db = engine::SqliteDatabase::Open(location);
        if (!db) return db.Error().message;
        auto status = db.Value().Exec(sql);
        return status ? "" : status.Error().message;
    }
    PgConnection conn(location);
    if (!conn.Ok()) return PgError(conn.conn);
    // Several statements in one text run as a single transaction unless the text says otherwise,
    // so an error in one undoes those before it.
    PgResult result(PQexec(conn.conn, sql.c_str()));
    return result.Ok() ? "" : PgError(conn.conn);
}

long long TestDatabases::QueryNumber(const std::string& location, const std::string& sql) const {
    if (!Postgres()) {
        // Opened read-only so that a query cannot alter what the test is checking.
        auto db = engine::SqliteDatabase::Open(location, engine::SqliteDatabase::OpenMode::ReadOnly);
        if (!db) return -1;
        auto st = db.Value().Prepare(sql);
        if (!st) return -1;
        auto step = st.Value().Step();
        // Both a failed step and a step without a row end up as -1.
        return step && step.Value() ? st.Value().ColumnInt64(0) : -1;
    }
    PgConnection conn(location);
    if (!conn.Ok()) return -1;
    PgResult result(PQexec(conn.conn, sql.c_str()));
    if (!result.Ok() || PQntuples(result.result) < 1) return -1;
    // Values arrive as text. An SQL NULL reads as an empty string and so gives 0, not -1.
    return std::atoll(PQgetvalue(result.result, 0, 0));
}

std::string TestDatabases::Contents(const std::string& location) const {
    // Recent commits may still be only in the write-ahead log, so the main file alone could miss
    // them.
    if (!Postgres()) return FileText(location) + FileText(location + "-wal");
    PgConnection conn(location);
    if (!conn.Ok()) return "";
    // quote_ident lets the table name be spliced into the next query even when it needs quotes.
    // Casting the row alias to text gives a whole row in one column, such as (1,abc), without
    // knowing the table's columns.
    PgResult tables(
        PQexec(conn.conn, "SELECT quote_ident(tablename) FROM pg_tables WHERE schemaname = 'public'"));
    std::string contents;
    for (int i = 0; tables.Ok() && i < PQntuples(tables.result); ++i) {
        const std::string table = PQgetvalue(tables.result, i, 0);
        PgResult rows(PQexec(conn.conn, ("SELECT t::text FROM " + table + " t").c_str()));
        for (int r = 0; rows.Ok() && r < PQntuples(rows.result); ++r)
            contents += std::string(PQgetvalue(rows.result, r, 0)) + "\n";
    }
    return contents;
}

}  // namespace Carrom::GameServer::Testing
