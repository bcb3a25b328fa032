/*
 * Stores each secret in the desktop's secret service as an item found by two attributes, the data
 * directory and the key. Get, Set and Clear ask Available first, which probes the service once and
 * keeps the answer for the life of the object. The libsecret calls are the synchronous ones, so
 * the calling thread waits for the service.
 */
#include "server/LibsecretStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <memory>

namespace Carrom {

namespace {

// The attribute names must match those passed in the calls below. With SECRET_SCHEMA_NONE the
// schema name takes part in matching too, so changing it would hide the items already stored.
const SecretSchema* Schema() {
    static const SecretSchema schema = {"com.quorvane.carrom.Secret",
                                        SECRET_SCHEMA_NONE,
                                        {{"data_dir", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorDeleter>;

}  // namespace

// The path is used as spelled: a relative and an absolute form of one directory would file two
// separate sets.
LibsecretStore::LibsecretStore(std::filesystem::path dataDir) : dataDir_(dataDir.string()) {}

bool LibsecretStore::Available() {
    if (available_) return *available_;
    // No session bus: libsecret would try to start one, which on a machine without a desktop
    // (CI, a server) waits and fails.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An empty variable counts as no bus. The assignment fills the cache and the star reads it
    // back.
    if (!bus || !*bus) return *(available_ = false);
    GError* raw = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw);
    Error error(raw);
    available_ = service != nullptr && !error;
    if (service) g_object_unref(service);
    return *available_;
}

std::optional<std::string> LibsecretStore::Get(std::string_view key) {
    if (!Available()) return std::nullopt;
    const std::string k(key);
    GError* raw = nullptr;
    // The attributes are name and value pairs ended by the last nullptr. The key is copied first
    // because a string_view need not end in a zero byte.
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &raw, "data_dir", dataDir_.c_str(), "key",
                                                k.c_str(), nullptr);
    Error error(raw);
    // A null secret without an error means no such item; the caller gets nullopt for both cases.
    if (!secret || error) {
        if (secret) secret_password_free(secret);
        return std::nullopt;
    }
    std::string value(secret);
    secret_password_free(secret);
    return value;
}

bool LibsecretStore::Set(std::string_view key, std::string_view value) {
    if (!Available()) return false;
    const std::string k(key), v(value);
    const std::string label = "Carrom " + k;
    GError* raw = nullptr;
    const gboolean stored =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), v.c_str(), nullptr,
                                   &raw, "data_dir", dataDir_.c_str(), "key", k.c_str(), nullptr);
    Error error(raw);
    return stored && !error;
}

bool LibsecretStore::Clear(std::string_view key) {
    if (!Available()) return false;
    const std::string k(key);
    GError* raw = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &raw, "data_dir", dataDir_.c_str(), "key", k.c_str(),
                               nullptr);
    // The call's own result is false when nothing matched, so only the error decides: clearing an
    // absent key succeeds.
    Error error(raw);
    return !error;
}

}  // namespace Carrom
