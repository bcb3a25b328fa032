#pragma once
// The error value of the storage module: every call that can fail returns one of these instead of
// throwing.
#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

struct StorageError {
    int code = 0;         // SQLite's (extended) result code, or 0 for errors of the wrapper itself
    std::string message;  // SQLite's message, prefixed with what was being done
};

// A value or a StorageError. Check Ok() before Value().
template <class T>
class StorageResult {
public:
    StorageResult(T value) : state_(std::move(value)) {}
    StorageResult(StorageError error) : state_(std::move(error)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }
    T& Value() {
        assert(Ok());
        return std::get<0>(state_);
    }
    const T& Value() const {
        assert(Ok());
        return std::get<0>(state_);
    }
    const StorageError& Error() const {
        assert(!Ok());
        return std::get<1>(state_);
    }

private:
    std::variant<T, StorageError> state_;
};

// Success or a StorageError, for calls without a value.
class StorageStatus {
public:
    StorageStatus() = default;
    StorageStatus(StorageError error) : error_(std::move(error)) {}
    static StorageStatus Success() { return {}; }

    bool Ok() const { return !error_.has_value(); }
    explicit operator bool() const { return Ok(); }
    const StorageError& Error() const {
        assert(!Ok());
        return *error_;
    }

private:
    std::optional<StorageError> error_;
};

}  // namespace engine
