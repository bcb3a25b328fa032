/*
 * Wraps SQLite's C interface in objects that own a connection, a prepared statement or an open
 * transaction and release it when destroyed. Work runs from Open through Prepare, Bind and Step to
 * the Column readers, with Reset before a statement is bound again. SQLite's error codes come back
 * as StorageError values. A Transaction points at the SqliteDatabase object itself, so that object
 * must not be moved or destroyed while the transaction is active; a Statement holds the raw
 * connection and is not affected by such a move.
 */
#include "engine/storage/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

namespace {

// With a connection, the text describes its most recent failed call, so build the error before
// using the connection again. Without one, only the general text for the code is available.
StorageError ErrorOf(sqlite3* db, int code, std::string_view what) {
    std::string message(what);
    message += ": ";
    message += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return StorageError{code, std::move(message)};
}

}  // namespace

// ---- Statement ----

SqliteDatabase::Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), statement_(std::exchange(other.statement_, nullptr)) {}

// Without the self check, a move onto itself would finalize the statement and keep the dead
// pointer, to be finalized again later.
SqliteDatabase::Statement& SqliteDatabase::Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (statement_) sqlite3_finalize(statement_);
        db_ = std::exchange(other.db_, nullptr);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

SqliteDatabase::Statement::~Statement() {
    if (statement_) sqlite3_finalize(statement_);
}

StorageStatus SqliteDatabase::Statement::Check(int code, const char* what) const {
    if (code == SQLITE_OK) return {};
    return ErrorOf(db_, code, what);
}

// Parameters are numbered from 1, while the Column readers count from 0.
StorageStatus SqliteDatabase::Statement::Bind(int index, std::int64_t value) {
    return Check(sqlite3_bind_int64(statement_, index, value), "bind");
}

StorageStatus SqliteDatabase::Statement::Bind(int index, double value) {
    return Check(sqlite3_bind_double(statement_, index, value), "bind");
}

// SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go away before
// Step. BindBlob does the same.
StorageStatus SqliteDatabase::Statement::Bind(int index, std::string_view text) {
    return Check(
        sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
        "bind");
}

StorageStatus SqliteDatabase::Statement::BindBlob(int index, std::string_view bytes) {
    return Check(sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT),
                 "bind");
}

StorageStatus SqliteDatabase::Statement::BindNull(int index) {
    return Check(sqlite3_bind_null(statement_, index), "bind");
}

// True means a row is ready for the Column readers, false that the statement has finished.
StorageResult<bool> SqliteDatabase::Statement::Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    return ErrorOf(db_, code, "step");
}

// Steps to the end and discards any rows, for statements run only for their effect.
StorageStatus SqliteDatabase::Statement::Run() {
    for (;;) {
        auto step = Step();
        if (!step) return step.Error();
        if (!step.Value()) return {};
    }
}

// Needed before binding again: SQLite refuses to bind to a statement that has been stepped and not
// reset. Bound values survive it. An error returned here can be a repeat of the one from the last
// Step.
StorageStatus SqliteDatabase::Statement::Reset() {
    return Check(sqlite3_reset(statement_), "reset");
}

StorageStatus SqliteDatabase::Statement::ClearBindings() {
    return Check(sqlite3_clear_bindings(statement_), "clear bindings");
}

int SqliteDatabase::Statement::ColumnCount() const {
    return sqlite3_column_count(statement_);
}

// Ask before reading the column as another type, because a conversion leaves SQLite's answer
// undefined.
bool SqliteDatabase::Statement::ColumnIsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t SqliteDatabase::Statement::ColumnInt64(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SqliteDatabase::Statement::ColumnDouble(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string SqliteDatabase::Statement::ColumnText(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    if (!text) return {};
    // The length is asked for after the text, so it counts the UTF-8 bytes just produced, and zero
    // bytes inside the text are kept.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::string SqliteDatabase::Statement::ColumnBlob(int column) const {
    const void* blob = sqlite3_column_blob(statement_, column);
    // SQLite gives a null pointer for a zero-length blob as well as for NULL; ColumnIsNull tells
    // them apart.
    if (!blob) return {};
    return std::string(static_cast<const char*>(blob),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

// ---- Transaction ----

StorageResult<SqliteDatabase::Transaction> SqliteDatabase::Transaction::Begin(SqliteDatabase& db) {
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not at the first
    // write halfway through.
    if (auto status = db.Exec("BEGIN IMMEDIATE"); !status) return status.Error();
    return Transaction(&db);
}

SqliteDatabase::Transaction::Transaction(Transaction&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)) {}

SqliteDatabase::Transaction::~Transaction() {
    // Not committed, so undone. A destructor cannot report the result, hence the discard.
    if (db_) (void)Rollback();
}

StorageStatus SqliteDatabase::Transaction::Commit() {
    if (!db_) return StorageError{0, "commit: no transaction is active"};
    auto status = db_->Exec("COMMIT");
    if (status) db_ = nullptr;
    // A failed COMMIT (SQLITE_BUSY, disk full) leaves the transaction open; the destructor or the
    // caller rolls it back.
    return status;
}

StorageStatus SqliteDatabase::Transaction::Rollback() {
    if (!db_) return {};
    // Cleared first, so the destructor does not try again if ROLLBACK fails.
    SqliteDatabase* db = std::exchange(db_, nullptr);
    if (sqlite3_get_autocommit(db->db_)) return {};  // SQLite already rolled back after an error
    return db->Exec("ROLLBACK");
}

// ---- SqliteDatabase ----

StorageResult<SqliteDatabase> SqliteDatabase::Open(const std::string& path, OpenMode mode,
                                                   Threading threading) {
    // With NOMUTEX, the caller must keep two threads from using the connection at the same time.
    int flags = threading == Threading::Serialized ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX;
    switch (mode) {
        case OpenMode::ReadWriteCreate:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case OpenMode::ReadWrite:
            // Without the CREATE flag a missing file is an error.
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case OpenMode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
    }
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        // Built before the close, since the message belongs to the handle.
        StorageError error = ErrorOf(db, code, "open " + path);
        sqlite3_close_v2(db);  // a handle is returned even on failure
        return error;
    }
    // From here on codes carry detail above the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff gives 5, SQLITE_BUSY. Mask before comparing with a primary code.
    sqlite3_extended_result_codes(db, 1);
    return SqliteDatabase(db, path);
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        if (db_) sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

SqliteDatabase::~SqliteDatabase() {
    // If statements are still open, close_v2 delays the real close until the last one is
    // finalized, so a Statement may outlive this object.
    if (db_) sqlite3_close_v2(db_);
}

StorageError SqliteDatabase::MakeError(int code, std::string_view what) const {
    return ErrorOf(db_, code, what);
}

StorageStatus SqliteDatabase::Exec(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise. It runs every
    // statement in the text and stops at the first error.
    std::string text(sql);
    char* message = nullptr;
    const int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (code == SQLITE_OK) return {};
    std::string description = "exec: ";
    description += message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    return StorageError{code, std::move(description)};
}

StorageResult<SqliteDatabase::Statement> SqliteDatabase::Prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) return MakeError(code, "prepare");
    // Empty text or a lone comment compiles without error but yields no statement.
    if (!statement) return StorageError{0, "prepare: no statement in the text"};
    return Statement(db_, statement);
}

StorageStatus SqliteDatabase::SetBusyTimeout(std::chrono::milliseconds timeout) {
    // Zero or less turns waiting off, so a locked database fails at once.
    const int code = sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
    if (code != SQLITE_OK) return MakeError(code, "busy timeout");
    return {};
}

StorageStatus SqliteDatabase::EnableWriteAheadLog() {
    auto statement = Prepare("PRAGMA journal_mode=WAL");
    if (!statement) return statement.Error();
    auto step = statement.Value().Step();
    if (!step) return step.Error();
    const std::string mode = step.Value() ? statement.Value().ColumnText(0) : std::string();
    // SQLite answers with the mode now in force instead of failing; an in-memory database, for
    // example, replies "memory".
    if (mode != "wal") return StorageError{0, "journal mode stays '" + mode + "' instead of wal"};
    // FULL syncs the log at every commit, so a committed change survives a power loss.
    return Exec("PRAGMA synchronous=FULL");
}

StorageStatus SqliteDatabase::EnableForeignKeys() {
    // The setting belongs to the connection and has no effect inside a transaction, so call this
    // after each Open and before Begin.
    return Exec("PRAGMA foreign_keys=ON");
}

std::int64_t SqliteDatabase::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

int SqliteDatabase::Changes() const {
    // Counts rows of the latest INSERT, UPDATE or DELETE only, without those changed by triggers
    // or foreign key actions.
    return sqlite3_changes(db_);
}

}  // namespace engine
