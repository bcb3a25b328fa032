#pragma once
// The KeyValueStore on one SQLite file. Each write (and each Apply) is its own committed transaction
// in the write-ahead log with synchronous=FULL, so it is on disk when the call returns.
//
// The file may hold secrets (an access token): it is created readable and writable by its user only
// (0600), a looser existing file is tightened, and directories made for it are 0700. Directories
// that already exist are left as they are.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/SqliteDatabase.h"

namespace engine {

class SqliteKeyValueStore;

struct KeyValueStoreOpening {
    std::unique_ptr<KeyValueStore> store;  // never null
    // Empty when the file opened cleanly. Otherwise what went wrong, once, for the caller to report:
    // the file can be read but not written (readOnly: `store` holds its values in memory, and changes
    // last for this run only); or the unusable file was moved aside (movedAsideTo) and a fresh one
    // started with what could be read back of the salvage keys; or when even that failed, `store`
    // keeps values in memory for this run only.
    std::string problem;
    std::filesystem::path movedAsideTo;
    bool inMemoryOnly = false;
    bool readOnly = false;
    std::vector<std::string> salvaged;  // the salvage keys read back from the unusable file
};

class SqliteKeyValueStore final : public KeyValueStore {
public:
    // Opens or creates the store; any problem with the file is an error and the file is untouched.
    static StorageResult<std::unique_ptr<SqliteKeyValueStore>> Open(const std::filesystem::path& path);
    // Opens or creates the store. A file that reads but cannot be written is read into memory and
    // left as it is. A corrupt or unreadable file is renamed to "<name>.corrupt-<yyyyMMdd-HHmmss>"
    // (its -wal and -shm beside it likewise), never written over, and a fresh file is started holding
    // whatever of `salvageKeys` could still be read from it (SQLite finds a key past a damaged page of
    // the table). The problem is logged once and returned.
    static KeyValueStoreOpening OpenOrRecover(const std::filesystem::path& path,
                                              const std::vector<std::string>& salvageKeys = {});

    std::optional<std::int32_t> GetInt(std::string_view key) const override;
    std::optional<float> GetFloat(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    bool Has(std::string_view key) const override;

    StorageStatus SetInt(std::string_view key, std::int32_t value) override;
    StorageStatus SetFloat(std::string_view key, float value) override;
    StorageStatus SetString(std::string_view key, std::string_view value) override;
    StorageStatus DeleteKey(std::string_view key) override;
    StorageStatus DeleteAllExcept(const std::vector<std::string>& keep) override;
    StorageStatus Apply(const std::vector<KeyValueWrite>& writes) override;

    const std::filesystem::path& Path() const { return path_; }

private:
    enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };
    SqliteKeyValueStore(std::filesystem::path path, SqliteDatabase db, SqliteDatabase::Statement get,
                        SqliteDatabase::Statement put, SqliteDatabase::Statement erase);
    // Steps the lookup to the key's row; false when there is none (or the read failed, logged).
    bool Seek(std::string_view key) const;
    template <class Bind>
    StorageStatus Put(std::string_view key, Kind kind, Bind bind);
    StorageStatus Write(const KeyValueWrite& write);

    std::filesystem::path path_;
    SqliteDatabase db_;
    // Reads change a statement's cursor but not the store, so they stay const.
    mutable SqliteDatabase::Statement get_;
    SqliteDatabase::Statement put_;
    SqliteDatabase::Statement erase_;
};

}  // namespace engine
