/*
 * Implements each KeyValueStore call on one map of variants, so the stored type travels with the
 * value and everything is lost when the object is destroyed.
 */
#pragma once
// A KeyValueStore that lives in memory only: for tests, and the fallback when no file can be opened.
#include <map>
#include <variant>

#include "engine/storage/KeyValueStore.h"

namespace engine {

class MemoryKeyValueStore final : public KeyValueStore {
public:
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

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    // Defined in the .cpp, which is enough because only the getters there instantiate it; T must
    // be one of Value's alternatives.
    template <class T>
    std::optional<T> Get(std::string_view key) const;

    // std::less<> is what lets find() take a string_view; with the default comparison those calls
    // would not compile.
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
