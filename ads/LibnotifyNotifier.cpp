/*
 * Shows desktop notifications through libnotify and runs the caller's callback on a click. Show
 * creates each notification with one reference, which OnClosed drops once it has closed, or Show
 * itself when showing fails. Poll drives the GLib context in which these signals are delivered.
 */
#include "ads/LibnotifyNotifier.h"

#include <libnotify/notify.h>

#include "engine/core/Log.h"

namespace Carrom {

namespace {

// Called from Poll's turn of the GLib context, so on the main thread.
void OnAction(NotifyNotification* notification, char*, gpointer data) {
    auto* pending = static_cast<std::function<void()>*>(data);
    if (pending && *pending) (*pending)();
    // Closing leads to the "closed" signal, where the reference is released.
    notify_notification_close(notification, nullptr);
}

void FreeAction(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

void OnClosed(NotifyNotification* notification, gpointer) {
    g_object_unref(notification);
}

}  // namespace

std::unique_ptr<LibnotifyNotifier> LibnotifyNotifier::Create(const char* appName) {
    if (!notify_is_initted() && !notify_init(appName)) {
        engine::LogInfo("desktop notifications are off: libnotify did not start");
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<LibnotifyNotifier>(new LibnotifyNotifier());
}

LibnotifyNotifier::~LibnotifyNotifier() {
    if (notify_is_initted()) notify_uninit();
}

void LibnotifyNotifier::Show(const std::string& title, const std::string& body,
                             std::function<void()> onOpen) {
    if (broken_) return;
    NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
    if (!notification) return;
    // The heap copy of `onOpen` belongs to the action from here on; libnotify frees it through
    // FreeAction.
    notify_notification_add_action(notification, "default", "Open", OnAction,
                                   new std::function<void()>(std::move(onOpen)), FreeAction);
    g_signal_connect(notification, "closed", G_CALLBACK(OnClosed), nullptr);
    GError* error = nullptr;
    if (!notify_notification_show(notification, &error)) {
        broken_ = true;
        engine::LogInfo(std::string("desktop notifications are off: ") +
                        (error && error->message ? error->message : "no notification service"));
        if (error) g_error_free(error);
        // A notification that was not shown gets no "closed" signal, so its reference is dropped
        // here.
        g_object_unref(notification);
    }
}

void LibnotifyNotifier::Poll() {
    // Never blocks: only what has already arrived is handled.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

}  // namespace Carrom
