/*
 * Holds typed values in an ordered map and serves all three typed getters through one template
 * lookup. Setters and Apply replace whatever the key held, its type included, and each write
 * reports success because there is no file that could fail.
 */
#include "engine/storage/headless/MemoryKeyValueStore.h"

#include <algorithm>

namespace engine {

template <class T>
std::optional<T> MemoryKeyValueStore::Get(std::string_view key) const {
    // The map's transparent comparison accepts the string_view directly, so a lookup builds no
    // std::string.
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // No conversion between types: after SetFloat("x", 1.0f), GetInt("x") is empty while Has("x")
    // is true.
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return std::nullopt;
}

std::optional<std::int32_t> MemoryKeyValueStore::GetInt(std::string_view key) const {
    return Get<std::int32_t>(key);
}
std::optional<float> MemoryKeyValueStore::GetFloat(std::string_view key) const {
    return Get<float>(key);
}
std::optional<std::string> MemoryKeyValueStore::GetString(std::string_view key) const {
    return Get<std::string>(key);
}
bool MemoryKeyValueStore::Has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

StorageStatus MemoryKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    return {};
}

StorageStatus MemoryKeyValueStore::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), value);
    return {};
}

StorageStatus MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    return {};
}

StorageStatus MemoryKeyValueStore::DeleteKey(std::string_view key) {
    // A key that is absent counts as deleted, so this still succeeds.
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return {};
}

StorageStatus MemoryKeyValueStore::DeleteAllExcept(const std::vector<std::string>& keep) {
    // An empty keep list clears the whole map.
    std::erase_if(values_, [&](const auto& entry) {
        return std::find(keep.begin(), keep.end(), entry.first) == keep.end();
    });
    return {};
}

StorageStatus MemoryKeyValueStore::Apply(const std::vector<KeyValueWrite>& writes) {
    // Writes go in list order, so for a repeated key the last one wins.
    for (const KeyValueWrite& write : writes) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // monostate is the marker for a deletion; the other alternatives are stored as
                // they are.
                if constexpr (std::is_same_v<T, std::monostate>)
                    (void)DeleteKey(write.key);
                else
                    values_.insert_or_assign(write.key, Value(value));
            },
            write.value);
    }
    return {};
}

}  // namespace engine
