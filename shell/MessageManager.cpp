/*
 * Keeps at most one match message on screen and remembers it by object id. Awake publishes the
 * manager under two service types and makes sure the template exists, so it has to run before
 * Show. Show clears the old message first, then makes and fills a new one under this object.
 * OnDestroy withdraws both entries.
 */
#include "shell/MessageManager.h"

#include <cassert>

#include "engine/core/Application.h"
#include "shell/MessageDisplay.h"

namespace Carrom {

MessageManager* MessageManager::Of(engine::Application& app) {
    return app.Find<MessageManager>();
}

void MessageManager::Awake() {
    app().services().Provide<MessageManager>(this);
    app().services().Provide<MatchMessages>(this);
    if (!app().templates().Has(templateName))
        MessageDisplay::RegisterTemplate(app().templates(), templateName);
}

void MessageManager::OnDestroy() {
    app().services().Withdraw<MessageManager>(this);
    app().services().Withdraw<MatchMessages>(this);
}

void MessageManager::Show(MessagePopUpId messageId, bool isAutoDismissed) {
    Dismissed();
    engine::GameObject& message = app().templates().Instantiate(templateName, &gameObject());
    auto* display = message.GetComponent<MessageDisplay>();
    assert(display && "the message template's root needs a MessageDisplay");
    currentObjectId_ = message.id();
    display->Show(MessageText(messageId), ColorFor(messageId), isAutoDismissed);
}

void MessageManager::Dismissed() {
    // A message can remove itself when its animation ends, so the lookup may find nothing; then
    // just the id is reset.
    if (engine::GameObject* message = app().world().ById(currentObjectId_)) {
        // Destroy only marks it; hiding it too keeps this frame from drawing the old message.
        message->SetActive(false);
        message->Destroy();
    }
    currentObjectId_ = 0;
}

MessageDisplay* MessageManager::current() const {
    engine::GameObject* message = app().world().ById(currentObjectId_);
    return message ? message->GetComponent<MessageDisplay>() : nullptr;
}

}  // namespace Carrom
