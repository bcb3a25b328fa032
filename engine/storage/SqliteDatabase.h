#pragma once
// A small RAII wrapper over one SQLite connection. It knows nothing of the game.
//
// Contract:
//  - Every call that can fail returns StorageStatus or StorageResult carrying SQLite's code and
//    message; nothing throws.
//  - A SqliteDatabase, and the Statements prepared on it, belong to one thread at a time (SQLite is
//    built serialised, but a statement's bind/step/column sequence is not atomic). Open one
//    connection per thread to read in parallel; with the write-ahead log, readers never block the
//    writer.
//  - Statements and Transactions must not outlive their database.
//
//   auto db = engine::SqliteDatabase::Open(path);                 // creates the file if needed
//   if (!db) return db.Error();
//   db.Value().SetBusyTimeout(std::chrono::seconds(5));
//   db.Value().EnableWriteAheadLog();
//   auto tx = engine::SqliteDatabase::Transaction::Begin(db.Value());
//   auto st = db.Value().Prepare("INSERT INTO t(a, b) VALUES (?1, ?2)");
//   st.Value().Bind(1, std::int64_t{5}); st.Value().Bind(2, "text");
//   st.Value().Run();
//   tx.Value().Commit();                                          // a dropped Transaction rolls back
#include "engine/storage/StorageResult.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteDatabase {
public:
    enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };
    // Serialized: any thread may call into the connection at any time (SQLite locks a mutex of the
    // connection in every call). OneThreadAtATime: the owner guarantees that only one thread uses
    // the connection at a time (a pool hands each out to one caller), and the calls lock nothing.
    enum class Threading { Serialized, OneThreadAtATime };

    // A prepared statement. Parameters are numbered from 1, columns from 0.
    class Statement {
    public:
        Statement(Statement&& other) noexcept;
        Statement& operator=(Statement&& other) noexcept;
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        ~Statement();

        StorageStatus Bind(int index, std::int64_t value);
        StorageStatus Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
        StorageStatus Bind(int index, double value);
        StorageStatus Bind(int index, std::string_view text);  // copied by SQLite
        StorageStatus Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
        StorageStatus BindBlob(int index, std::string_view bytes);
        StorageStatus BindNull(int index);

        // Advances: true when a row is ready to read, false when the statement is done.
        StorageResult<bool> Step();
        // Steps until done, for statements that return no rows.
        StorageStatus Run();
        // Makes the statement ready to run again; bindings are kept until rebound or cleared.
        StorageStatus Reset();
        StorageStatus ClearBindings();

        int ColumnCount() const;
        bool ColumnIsNull(int column) const;
        std::int64_t ColumnInt64(int column) const;
        int ColumnInt(int column) const { return static_cast<int>(ColumnInt64(column)); }
        double ColumnDouble(int column) const;
        std::string ColumnText(int column) const;  // "" for NULL
        std::string ColumnBlob(int column) const;

    private:
        friend class SqliteDatabase;
        Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
        StorageStatus Check(int code, const char* what) const;

        sqlite3* db_ = nullptr;
        sqlite3_stmt* statement_ = nullptr;
    };

    // BEGIN IMMEDIATE on creation (the write lock is taken up front, so a transaction never fails
    // half way for want of it); ROLLBACK when dropped without Commit().
    class Transaction {
    public:
        static StorageResult<Transaction> Begin(SqliteDatabase& db);
        Transaction(Transaction&& other) noexcept;
        Transaction& operator=(Transaction&&) = delete;
        Transaction(const Transaction&) = delete;
        ~Transaction();

        StorageStatus Commit();
        StorageStatus Rollback();
        bool Active() const { return db_ != nullptr; }

    private:
        explicit Transaction(SqliteDatabase* db) : db_(db) {}
        SqliteDatabase* db_ = nullptr;
    };

    // Opens (and with ReadWriteCreate creates) the database file. New files get SQLite's default
    // mode filtered by the umask; the caller may chmod the file afterwards.
    static StorageResult<SqliteDatabase> Open(const std::string& path,
                                              OpenMode mode = OpenMode::ReadWriteCreate,
                                              Threading threading = Threading::Serialized);

    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    // Runs one or more statements without parameters (schema, pragmas). Never pass outside input.
    StorageStatus Exec(std::string_view sql);
    StorageResult<Statement> Prepare(std::string_view sql);

    // How long a statement waits for another connection's lock before failing with SQLITE_BUSY.
    StorageStatus SetBusyTimeout(std::chrono::milliseconds timeout);
    // Switches the file to the write-ahead log (persistent) with synchronous=FULL, so a committed
    // transaction survives a power loss.
    StorageStatus EnableWriteAheadLog();
    StorageStatus EnableForeignKeys();

    std::int64_t LastInsertRowId() const;
    int Changes() const;  // rows changed by the last statement
    const std::string& Path() const { return path_; }

private:
    SqliteDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    StorageError MakeError(int code, std::string_view what) const;

    sqlite3* db_ = nullptr;
    std::string path_;
};

}  // namespace engine
