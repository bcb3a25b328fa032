#include "engine/storage/sqlite/SqliteKeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/storage/headless/MemoryKeyValueStore.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT "
    "ROWID";

StorageError SystemError(const std::string& what) {
    return StorageError{0, what + ": " + std::strerror(errno)};
}

// Makes every missing directory of `dir` with mode 0700 (mkdir honours the umask, which can only
// take permissions away).
StorageStatus MakePrivateDirectories(const fs::path& dir) {
    if (dir.empty()) return {};
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return {};
    if (auto parent = dir.parent_path(); parent != dir) {
        if (auto status = MakePrivateDirectories(parent); !status) return status;
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return SystemError("create directory " + dir.string());
    return {};
}

// Creates the file as 0600 before SQLite sees it (SQLite would create it 0644), or tightens an existing one.
StorageStatus MakePrivateFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return SystemError("open " + path.string());
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && ((info.st_mode & 0077) == 0 || ::fchmod(fd, 0600) == 0);
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    if (!ok) return SystemError("restrict permissions of " + path.string());
    return {};
}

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
    for (int n = 2; fs::exists(target, ec); ++n) target = path.string() + stamp + "-" + std::to_string(n);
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

SqliteKeyValueStore::SqliteKeyValueStore(fs::path path, SqliteDatabase db, SqliteDatabase::Statement get,
                                         SqliteDatabase::Statement put, SqliteDatabase::Statement erase)
    : path_(std::move(path)),
      db_(std::move(db)),
      get_(std::move(get)),
      put_(std::move(put)),
      erase_(std::move(erase)) {}

StorageResult<std::unique_ptr<SqliteKeyValueStore>> SqliteKeyValueStore::Open(const fs::path& path) {
    if (auto status = MakePrivateDirectories(path.parent_path()); !status) return status.Error();
    if (auto status = MakePrivateFile(path); !status) return status.Error();
    auto opened = SqliteDatabase::Open(path.string(), SqliteDatabase::OpenMode::ReadWrite);
    if (!opened) return opened.Error();
    SqliteDatabase db = std::move(opened.Value());

    // A file that is not a database opens fine and fails at the first read; find out now, before
    // anything is written to it.
    {
        auto check = db.Prepare("PRAGMA quick_check");
        if (!check) return check.Error();
        auto row = check.Value().Step();
        if (!row) return row.Error();
        if (!row.Value() || check.Value().ColumnText(0) != "ok")
            return StorageError{0,
                                "integrity check of " + path.string() + ": " + check.Value().ColumnText(0)};
    }
    if (auto status = db.SetBusyTimeout(std::chrono::seconds(2)); !status) return status.Error();
    if (auto status = db.EnableWriteAheadLog(); !status) return status.Error();
    if (auto status = db.Exec(kSchema); !status) return status.Error();
    auto get = db.Prepare("SELECT kind, value FROM kv WHERE key = ?1");
    if (!get) return get.Error();
    auto put = db.Prepare(
        "INSERT INTO kv(key, kind, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!put) return put.Error();
    auto erase = db.Prepare("DELETE FROM kv WHERE key = ?1");
    if (!erase) return erase.Error();
    return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(
        path, std::move(db), std::move(get.Value()), std::move(put.Value()), std::move(erase.Value())));
}

KeyValueStoreOpening SqliteKeyValueStore::OpenOrRecover(const fs::path& path) {
    KeyValueStoreOpening out;
    auto first = Open(path);
    if (first) {
        out.store = std::move(first.Value());
        return out;
    }
    out.problem = "the store " + path.string() + " is unusable (" + first.Error().message + ")";
    std::error_code ec;
    if (fs::exists(path, ec)) {
        auto moved = MoveAside(path);
        if (moved) {
            out.movedAsideTo = moved.Value();
            out.problem += "; moved aside to " + moved.Value().string();
            if (auto fresh = Open(path)) {
                out.store = std::move(fresh.Value());
                out.problem += "; starting on defaults";
                LogError(out.problem);
                return out;
            } else {
                out.problem += "; a fresh file failed too (" + fresh.Error().message + ")";
            }
        } else {
            out.problem += "; " + moved.Error().message;
        }
    }
    out.problem += "; settings are kept for this run only";
    out.store = std::make_unique<MemoryKeyValueStore>();
    out.inMemoryOnly = true;
    LogError(out.problem);
    return out;
}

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

bool SqliteKeyValueStore::Has(std::string_view key) const {
    return Seek(key);
}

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
    return Put(key, kFloat,
               [&](SqliteDatabase::Statement& s) { return s.Bind(3, static_cast<double>(value)); });
}

StorageStatus SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Put(key, kString, [&](SqliteDatabase::Statement& s) { return s.Bind(3, value); });
}

StorageStatus SqliteKeyValueStore::DeleteKey(std::string_view key) {
    (void)get_.Reset();
    if (auto s = erase_.Reset(); !s) return s;
    if (auto s = erase_.Bind(1, key); !s) return s;
    return erase_.Run();
}

StorageStatus SqliteKeyValueStore::DeleteAllExcept(const std::vector<std::string>& keep) {
    (void)get_.Reset();
    auto tx = SqliteDatabase::Transaction::Begin(db_);
    if (!tx) return tx.Error();
    auto keys = db_.Prepare("SELECT key FROM kv");
    if (!keys) return keys.Error();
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
    return tx.Value().Commit();
}

}  // namespace engine
