#pragma once
// A persistent store of 32-bit integers, floats and strings under string keys: what the game keeps on
// the device between runs. Each key holds one value of one kind; reading it as another kind gives
// nothing, as does a key never written. An empty string is a value, distinct from no value.
//
// Every write is durable when the call returns (no explicit save; a process killed right after a
// write loses nothing). A write that fails returns the error and leaves the old value in place.
// Main thread only. Backends: sqlite/SqliteKeyValueStore (a file) and headless/MemoryKeyValueStore.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/storage/StorageResult.h"

namespace engine {

// One change of a batch: the key's new value, or std::monostate to delete the key.
struct KeyValueWrite {
    std::string key;
    std::variant<std::monostate, std::int32_t, float, std::string> value;
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<std::int32_t> GetInt(std::string_view key) const = 0;
    virtual std::optional<float> GetFloat(std::string_view key) const = 0;
    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    virtual bool Has(std::string_view key) const = 0;

    virtual StorageStatus SetInt(std::string_view key, std::int32_t value) = 0;
    virtual StorageStatus SetFloat(std::string_view key, float value) = 0;
    virtual StorageStatus SetString(std::string_view key, std::string_view value) = 0;
    virtual StorageStatus DeleteKey(std::string_view key) = 0;
    // Deletes every key except those listed, in one step: a crash leaves either all or none deleted.
    virtual StorageStatus DeleteAllExcept(const std::vector<std::string>& keep) = 0;
    StorageStatus DeleteAll() { return DeleteAllExcept({}); }
    // Applies the changes in order, in one step: a crash leaves all or none of them, and a failure
    // keeps every old value.
    virtual StorageStatus Apply(const std::vector<KeyValueWrite>& writes) = 0;
};

}  // namespace engine
