#pragma once
// The SQLite backend of GameStore: one database file in the write-ahead log, a pool of reader
// connections and one writer connection, versioned schema migrations applied on Open.
#include "engine/storage/SqliteDatabase.h"
#include "services/gameserver/GameStore.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Carrom::GameServer {

class SqliteGameStore final : public GameStore {
public:
    struct Connection;  // a database with its prepared statements

    // Opens or creates the file, applies pending migrations. readers: connections for parallel reads.
    // On failure returns nullptr and sets error.
    static std::unique_ptr<SqliteGameStore> Open(const std::string& path, int readers, std::string& error);
    ~SqliteGameStore() override;

    std::string Read(const std::function<void(GameStoreReader&)>& fn) override;
    std::string Write(const std::function<bool(GameStoreWriter&)>& fn) override;

    // The schema version after Open (the number of migrations applied so far, ever).
    int SchemaVersion() const { return schemaVersion_; }

private:
    SqliteGameStore() = default;

    std::mutex writeMutex_;
    std::unique_ptr<Connection> writer_;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<Connection>> idleReaders_;
    int schemaVersion_ = 0;
};

}  // namespace Carrom::GameServer
