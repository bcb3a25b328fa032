/*
 * Keeps typed values in one table, using three statements that are prepared at opening and then
 * reused. Open hands out a store only after an integrity check; OpenOrRecover wraps it and falls
 * back to a copy in memory, a fresh file next to the renamed old one, or memory alone. Reads go
 * through Seek, which leaves get_ on the row so that the getter can take its columns. Writes reset
 * get_ first, then run put_ or erase_; Apply and DeleteAllExcept group theirs in one transaction.
 * The shared statements mean one thread at a time may use a store.
 */
#include "engine/storage/sqlite/SqliteKeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/storage/PrivateFiles.h"
#include "engine/storage/headless/MemoryKeyValueStore.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// value has no declared type, so SQLite keeps it as it was bound and kind records which getter may
// read it. WITHOUT ROWID puts the rows in the key's own tree, so a lookup walks one tree only.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT "
    "ROWID";

// A file this process may open for reading but not for writing (its mode, a read-only mount).
bool ReadableButNotWritable(const fs::path& path) {
    // Without O_CREAT the probe cannot create a missing file. Closing a descriptor drops the POSIX
    // locks this process holds on the file, so call this only while no connection of the process
    // has it open.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // Only refusals of write access count; a missing file, for example, gives ENOENT and returns
    // false.
    if (errno != EACCES && errno != EPERM && errno != EROFS) return false;
    const int readable = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (readable < 0) return false;
    ::close(readable);
    return true;
}

// Turns the value column of the current row into a write that Apply can replay. The numbers must
// stay in step with SqliteKeyValueStore::Kind, which is private and out of reach here.
std::optional<KeyValueWrite> RowValue(int kind, const SqliteDatabase::Statement& row, int column,
                                      std::string key) {
    switch (kind) {
        case 1:  // the store's kinds: integer, float, text
            return KeyValueWrite{std::move(key), static_cast<std::int32_t>(row.ColumnInt64(column))};
        case 2:
            return KeyValueWrite{std::move(key), static_cast<float>(row.ColumnDouble(column))};
        case 3:
            return KeyValueWrite{std::move(key), row.ColumnText(column)};
        // An unknown kind costs the caller this one row, not the whole read.
        default:
            return std::nullopt;
    }
}

// Every row of a healthy file opened read-only; nullopt when the file does not read cleanly.
std::optional<std::vector<KeyValueWrite>> ReadEverything(const fs::path& path) {
    auto opened = SqliteDatabase::Open(path.string(), SqliteDatabase::OpenMode::ReadOnly);
    if (!opened) return std::nullopt;
    SqliteDatabase& db = opened.Value();
    auto check = db.Prepare("PRAGMA quick_check");
    if (!check) return std::nullopt;
    auto checked = check.Value().Step();
    // quick_check answers a healthy file with the single row "ok"; otherwise its rows describe the
    // damage.
    if (!checked || !checked.Value() || check.Value().ColumnText(0) != "ok") return std::nullopt;
    auto rows = db.Prepare("SELECT key, kind, value FROM kv");
    if (!rows) return std::nullopt;
    std::vector<KeyValueWrite> out;
    for (;;) {
        auto row = rows.Value().Step();
        // Rows gathered so far are dropped, so a partial copy is never taken for the whole store.
        if (!row) return std::nullopt;
        if (!row.Value()) break;
        // Columns follow the SELECT: key 0, kind 1, value 2. Salvage selects no key, so there kind
        // is 0 and value is 1.
        if (auto value = RowValue(rows.Value().ColumnInt(1), rows.Value(), 2, rows.Value().ColumnText(0)))
            out.push_back(std::move(*value));
    }
    return out;
}

// Looks each key up on its own: a lookup walks only the pages on the way to its key, so it finds the
// key unless one of those pages is the damaged one. What fails to read is left behind.
std::vector<KeyValueWrite> Salvage(const fs::path& path, const std::vector<std::string>& keys) {
    std::vector<KeyValueWrite> out;
    if (keys.empty()) return out;
    // No integrity check here: the file is expected to be damaged, and a check would turn away
    // what can still be read.
    auto opened = SqliteDatabase::Open(path.string(), SqliteDatabase::OpenMode::ReadOnly);
    if (!opened) return out;
    auto lookup = opened.Value().Prepare("SELECT kind, value FROM kv WHERE key = ?1");
    if (!lookup) return out;
    SqliteDatabase::Statement& get = lookup.Value();
    for (const std::string& key : keys) {
        if (!get.Reset() || !get.Bind(1, key)) continue;
        auto row = get.Step();
        if (!row || !row.Value()) continue;
        if (auto value = RowValue(get.ColumnInt(0), get, 1, key)) out.push_back(std::move(*value));
    }
    return out;
}

// Apply's status can be ignored because the memory store's Apply has no failing path.
std::unique_ptr<KeyValueStore> InMemory(const std::vector<KeyValueWrite>& values) {
    auto store = std::make_unique<MemoryKeyValueStore>();
    (void)store->Apply(values);
    return store;
}

// Local time as yyyyMMdd-HHmmss: 15 characters, which fit the buffer with their terminator.
std::string TimestampSuffix() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the file and its journal companions out of the way; returns the new name of the file.
StorageResult<fs::path> MoveAside(const fs::path& path) {
    const std::string stamp = ".corrupt-" + TimestampSuffix();
    fs::path target = path.string() + stamp;
    std::error_code ec;
    // The stamp has a resolution of one second, so a second move within it would hit the same
    // name; the loop then tries "-2", "-3" and so on until a name is free.
    for (int n = 2; fs::exists(target, ec); ++n) target = path.string() + stamp + "-" + std::to_string(n);
    // Everything added to the path, counter included. SQLite finds a log by appending "-wal" to
    // the database's name, so for "a.db" and suffix ".corrupt-S-2" the log has to become
    // "a.db.corrupt-S-2-wal". It also keeps the old log away from the fresh file that takes over
    // the path.
    const std::string suffix = target.string().substr(path.string().size());
    fs::rename(path, target, ec);
    if (ec) return StorageError{0, "move " + path.string() + " aside: " + ec.message()};
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = path.string() + companion;
        if (fs::exists(from, ec)) fs::rename(from, path.string() + suffix + companion, ec);
    }
    return target;
}

}  // namespace

// The statements hold the sqlite3 handle, not the address of the SqliteDatabase, so they stay
// valid when the database is moved in. db_ is declared before them and is therefore destroyed
// after them, as their contract requires.
SqliteKeyValueStore::SqliteKeyValueStore(fs::path path, SqliteDatabase db, SqliteDatabase::Statement get,
                                         SqliteDatabase::Statement put, SqliteDatabase::Statement erase)
    : path_(std::move(path)),
      db_(std::move(db)),
      get_(std::move(get)),
      put_(std::move(put)),
      erase_(std::move(erase)) {}

StorageResult<std::unique_ptr<SqliteKeyValueStore>> SqliteKeyValueStore::Open(const fs::path& path) {
    if (auto status = MakePrivateDirectories(path.parent_path()); !status) return status.Error();
    // The private file is made before SQLite opens it, and the mode below is ReadWrite, so SQLite
    // never creates the file itself with a mode taken from the umask.
    if (auto status = MakePrivateFile(path); !status) return status.Error();
    auto opened = SqliteDatabase::Open(path.string(), SqliteDatabase::OpenMode::ReadWrite);
    if (!opened) return opened.Error();
    SqliteDatabase db = std::move(opened.Value());

    // A file that is not a database opens fine and fails at the first read; find out now, before
    // anything is written to it.
    {
        // The block ends this statement before the switch to the write-ahead log, which SQLite
        // refuses while another statement is still reading. A new, empty file passes the check
        // too.
        auto check = db.Prepare("PRAGMA quick_check");
        if (!check) return check.Error();
        auto row = check.Value().Step();
        if (!row) return row.Error();
        if (!row.Value() || check.Value().ColumnText(0) != "ok")
            return StorageError{0,
                                "integrity check of " + path.string() + ": " + check.Value().ColumnText(0)};
    }
    // Set before the steps that need locks, so that another connection's short lock delays the
    // opening instead of failing it.
    if (auto status = db.SetBusyTimeout(std::chrono::seconds(2)); !status) return status.Error();
    if (auto status = db.EnableWriteAheadLog(); !status) return status.Error();
    // Must precede the Prepare calls, since SQLite compiles a statement against existing tables
    // and would reject these on a new file.
    if (auto status = db.Exec(kSchema); !status) return status.Error();
    auto get = db.Prepare("SELECT kind, value FROM kv WHERE key = ?1");
    if (!get) return get.Error();
    // An existing key gets its kind and value replaced together, so a key that changes from
    // integer to text never keeps the old kind.
    auto put = db.Prepare(
        "INSERT INTO kv(key, kind, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!put) return put.Error();
    auto erase = db.Prepare("DELETE FROM kv WHERE key = ?1");
    if (!erase) return erase.Error();
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(
        path, std::move(db), std::move(get.Value()), std::move(put.Value()), std::move(erase.Value())));
}

// Tries the gentlest outcome first: the file itself, then a copy in memory if it is merely
// unwritable, then a fresh file with the salvaged values, then memory only. Each path sets a
// store, and each but the first fills problem and logs it once.
KeyValueStoreOpening SqliteKeyValueStore::OpenOrRecover(const fs::path& path,
                                                        const std::vector<std::string>& salvageKeys) {
    KeyValueStoreOpening out;
    auto first = Open(path);
    if (first) {
        out.store = std::move(first.Value());
        return out;
    }
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    // Tested before any salvage or rename, so a healthy file that only lacks write access stays in
    // place. If it does not read cleanly either, control falls through to the salvage below.
    if (exists && ReadableButNotWritable(path)) {
        if (auto everything = ReadEverything(path)) {
            out.store = InMemory(*everything);
            out.inMemoryOnly = true;
            out.readOnly = true;
            out.problem = "the store " + path.string() +
                          " can be read but not written: changes made in this run will not be kept";
            LogWarning(out.problem);
            return out;
        }
    }
    out.problem = "the store " + path.string() + " is unusable (" + first.Error().message + ")";
    // Read before anything moves, so that even a run kept in memory goes on with the account.
    std::vector<KeyValueWrite> salvaged = exists ? Salvage(path, salvageKeys) : std::vector<KeyValueWrite>{};
    for (const KeyValueWrite& write : salvaged) out.salvaged.push_back(write.key);
    const std::string kept =
        salvaged.empty() ? "" : "; " + std::to_string(salvaged.size()) + " values read back from it";
    if (exists) {
        auto moved = MoveAside(path);
        if (moved) {
            out.movedAsideTo = moved.Value();
            out.problem += "; moved aside to " + moved.Value().string();
            if (auto fresh = Open(path)) {
                // Apply is one transaction, so on failure none of the values are in the fresh
                // file. The list is cleared to match, and the empty store is still used.
                if (auto status = fresh.Value()->Apply(salvaged); !status) {
                    out.problem += "; the values read back were not saved (" + status.Error().message + ")";
                    out.salvaged.clear();
                }
                out.store = std::move(fresh.Value());
                out.problem += out.salvaged.empty() ? "; starting on defaults" : kept;
                LogError(out.problem);
                return out;
            } else {
                out.problem += "; a fresh file failed too (" + fresh.Error().message + ")";
            }
        } else {
            out.problem += "; " + moved.Error().message;
        }
    }
    // Reached when there was no file to move, the move failed, or the fresh file failed. The
    // salvaged list stays filled here because those values do go into the memory store;
    // movedAsideTo may be set as well.
    out.problem += kept + "; settings are kept for this run only";
    out.store = InMemory(salvaged);
    out.inMemoryOnly = true;
    LogError(out.problem);
    return out;
}

// On true, get_ rests on the key's row with kind in column 0 and value in column 1, until the next
// Reset. Reset comes first because SQLite refuses to bind to a statement that is in the middle of
// a run.
bool SqliteKeyValueStore::Seek(std::string_view key) const {
    (void)get_.Reset();
    if (!get_.Bind(1, key)) return false;
    auto row = get_.Step();
    if (!row) {
        LogError("read " + std::string(key) + ": " + row.Error().message);
        return false;
    }
    return row.Value();
}

std::optional<std::int32_t> SqliteKeyValueStore::GetInt(std::string_view key) const {
    // The order of the test matters: columns may be read only after Seek has found a row. A value
    // of another kind reads as absent, without conversion.
    if (!Seek(key) || get_.ColumnInt(0) != kInt) return std::nullopt;
    return static_cast<std::int32_t>(get_.ColumnInt64(1));
}

std::optional<float> SqliteKeyValueStore::GetFloat(std::string_view key) const {
    if (!Seek(key) || get_.ColumnInt(0) != kFloat) return std::nullopt;
    return static_cast<float>(get_.ColumnDouble(1));
}

std::optional<std::string> SqliteKeyValueStore::GetString(std::string_view key) const {
    if (!Seek(key) || get_.ColumnInt(0) != kString) return std::nullopt;
    return get_.ColumnText(1);
}

// True for a row of whatever kind, so a typed getter can still return nothing for the same key.
bool SqliteKeyValueStore::Has(std::string_view key) const {
    return Seek(key);
}

// Shared upsert of the three setters: it fills parameters 1 and 2, and the callback binds the
// value to 3. The callback runs before Put returns, so the setters' lambdas may capture by
// reference. get_ is reset first also because SQLite cannot turn a read into a write once another
// connection has changed the file since that read began.
template <class Bind>
StorageStatus SqliteKeyValueStore::Put(std::string_view key, Kind kind, Bind bind) {
    (void)get_.Reset();  // an open read cursor would hold a snapshot of the log
    if (auto s = put_.Reset(); !s) return s;
    if (auto s = put_.Bind(1, key); !s) return s;
    if (auto s = put_.Bind(2, static_cast<int>(kind)); !s) return s;
    if (auto s = bind(put_); !s) return s;
    return put_.Run();
}

StorageStatus SqliteKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    return Put(key, kInt,
               [&](SqliteDatabase::Statement& s) { return s.Bind(3, static_cast<std::int64_t>(value)); });
}

StorageStatus SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
    // Every float is exactly representable as a double, so GetFloat's cast back returns the same
    // value.
    return Put(key, kFloat,
               [&](SqliteDatabase::Statement& s) { return s.Bind(3, static_cast<double>(value)); });
}

StorageStatus SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Put(key, kString, [&](SqliteDatabase::Statement& s) { return s.Bind(3, value); });
}

// Sends each alternative to the public call for its type, with monostate meaning deletion. It
// opens no transaction of its own, since SQLite does not nest them and Apply already holds one.
StorageStatus SqliteKeyValueStore::Write(const KeyValueWrite& write) {
    return std::visit(
        [&](const auto& value) -> StorageStatus {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return DeleteKey(write.key);
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return SetInt(write.key, value);
            else if constexpr (std::is_same_v<T, float>)
                return SetFloat(write.key, value);
            else
                return SetString(write.key, value);
        },
        write.value);
}

StorageStatus SqliteKeyValueStore::Apply(const std::vector<KeyValueWrite>& writes) {
    // Avoids taking the write lock and committing for nothing.
    if (writes.empty()) return {};
    (void)get_.Reset();
    auto tx = SqliteDatabase::Transaction::Begin(db_);
    if (!tx) return tx.Error();
    for (const KeyValueWrite& write : writes)
        if (auto status = Write(write); !status) return status;  // the dropped transaction rolls back
    return tx.Value().Commit();
}

// A key that is not in the table is no error: the DELETE matches no row and still succeeds.
StorageStatus SqliteKeyValueStore::DeleteKey(std::string_view key) {
    (void)get_.Reset();
    if (auto s = erase_.Reset(); !s) return s;
    if (auto s = erase_.Bind(1, key); !s) return s;
    return erase_.Run();
}

StorageStatus SqliteKeyValueStore::DeleteAllExcept(const std::vector<std::string>& keep) {
    (void)get_.Reset();
    // Begun before the keys are listed, so no other connection can add or remove rows between the
    // listing and the deletes. An early return below rolls everything back.
    auto tx = SqliteDatabase::Transaction::Begin(db_);
    if (!tx) return tx.Error();
    auto keys = db_.Prepare("SELECT key FROM kv");
    if (!keys) return keys.Error();
    // Keys are collected first and deleted afterwards, because changing a table while a SELECT
    // walks it leaves open which rows the SELECT still visits. With keys a, b, c and keep {a},
    // this ends up as b, c.
    std::vector<std::string> doomed;
    for (;;) {
        auto row = keys.Value().Step();
        if (!row) return row.Error();
        if (!row.Value()) break;
        std::string key = keys.Value().ColumnText(0);
        if (std::find(keep.begin(), keep.end(), key) == keep.end()) doomed.push_back(std::move(key));
    }
    for (const std::string& key : doomed) {
        if (auto s = erase_.Reset(); !s) return s;
        if (auto s = erase_.Bind(1, key); !s) return s;
        if (auto s = erase_.Run(); !s) return s;
    }
    // Until this succeeds no deletion is permanent, so the file holds either all its old keys or
    // just the kept ones.
    return tx.Value().Commit();
}

}  // namespace engine
