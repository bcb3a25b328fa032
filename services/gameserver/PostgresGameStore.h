#pragma once
// The PostgreSQL backend of GameStore, for servers that outgrow one process or one machine: any
// number of carrom-server processes share one database. Each process keeps a pool of connections
// (opened as they are first needed, at most `connections`); libpq through RAII handles, every
// statement prepared once per connection and run with bound parameters.
//
// Writes run at SERIALIZABLE isolation, so the contract of GameStore ("a write serialises with every
// other write") holds across processes as it does inside one: two processes serving one user can
// neither spend the same coins twice nor pay one claim twice. A write that PostgreSQL aborts with
// a serialization failure or a deadlock is run again from the start on a fresh snapshot, after a
// short random pause, within a time budget; fn must therefore keep no state across calls other
// than what it assigns anew (the handlers' answers are assigned, never appended). Reads run at
// REPEATABLE READ, READ ONLY: one snapshot per Read, never aborted.
//
// A database that goes away: every Read and Write answers its failure ("the database is
// unreachable: ...") while it is down; each pooled connection is opened again on its next use, so
// the server recovers by itself when the database is back. A connection found broken at the start
// of a transaction is reopened and the call goes on (nothing of it had run); a failure at COMMIT is
// reported, since whether that write landed cannot be known (a retried coin change is still
// refused by its unique ledger reference).
//
// The schema is the SQLite store's, version by version, in PostgreSQL's dialect; migrations run on
// Open under an advisory lock, so processes starting together on a new database apply each once.
#include "services/gameserver/GameStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Carrom::GameServer {

class PostgresGameStore final : public GameStore {
public:
    struct Connection;  // a libpq connection with its prepared statements

    // connectionString: libpq's ("host=/run/pg port=5432 dbname=carrom user=carrom", or a URI); a
    // connect_timeout of 5 s applies unless it names one. connections: the pool's size (at least 1).
    // Connects once, applies pending migrations; nullptr with error set on failure. The error never
    // repeats the connection string (it may hold a password). migrateTo stops the migrations at that
    // version, for tests that need a database of an earlier schema (the store's own queries expect
    // the latest: such a store is only for closing again).
    static std::unique_ptr<PostgresGameStore> Open(const std::string& connectionString, int connections,
                                                   std::string& error, int migrateTo = kLatestSchema);
    // The schema version of this build (its number of migrations).
    static const int kLatestSchema;
    ~PostgresGameStore() override;

    std::string Read(const std::function<void(GameStoreReader&)>& fn) override;
    std::string Write(const std::function<bool(GameStoreWriter&)>& fn) override;

    int SchemaVersion() const { return schemaVersion_; }
    // Writes run again after a serialization failure or a deadlock, since Open (for the benchmark).
    std::uint64_t Retries() const { return retries_.load(std::memory_order_relaxed); }

    // How long a write keeps retrying serialization failures before it reports the last one.
    static constexpr std::chrono::milliseconds kRetryBudget{10000};

private:
    PostgresGameStore() = default;
    // A connection ready for a transaction, or nullptr with error set (the database is unreachable).
    std::unique_ptr<Connection> Acquire(std::string& error);
    void Release(std::unique_ptr<Connection> connection);

    std::string connectionString_;
    int capacity_ = 1;
    std::mutex poolMutex_;
    std::condition_variable connectionFree_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int open_ = 0;  // connections in use or idle
    int schemaVersion_ = 0;
    std::atomic<std::uint64_t> retries_{0};
};

}  // namespace Carrom::GameServer
