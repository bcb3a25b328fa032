/*
 * Shows one short message at a time on a canvas of its own. Show removes the toast already up,
 * then builds canvas, pill and text and returns the new component. Its Start launches the Expire
 * coroutine, which waits and then destroys the object holding both canvas and component.
 */
#include "server/ToastView.h"

#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace Carrom {

ToastView& ToastView::Show(engine::Application& app, std::string message) {
    if (ToastView* shown = app.world().FindObjectOfType<ToastView>())
        app.world().Destroy(shown->gameObject());
    engine::Canvas& canvas = engine::UiFactory::CreateCanvas(app, "Toast", kSortingOrder);
    ToastView& toast = canvas.gameObject().AddComponent<ToastView>();
    toast.message_ = std::move(message);
    engine::Image& pill = engine::UiFactory::CreateImage(canvas.gameObject(), "ToastBackground", nullptr,
                                                         engine::Color{0.08f, 0.08f, 0.08f, 0.88f});
    // Lets clicks through to whatever lies beneath the pill.
    pill.raycastTarget = false;
    pill.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 1}, {0, -260}, {860, 120});
    // The parameter was moved from above, so the text is read from the component.
    engine::Text& text = engine::UiFactory::CreateText(pill.gameObject(), "ToastText", toast.message_, 40);
    text.gameObject().GetComponent<engine::RectTransform>()->Stretch(30, 10, 30, 10);
    return toast;
}

void ToastView::Start() {
    StartCoroutine(Expire());
}

engine::Routine ToastView::Expire() {
    co_await engine::WaitForSecondsRealtime{kLongSeconds};
    app().world().Destroy(gameObject());
}

}  // namespace Carrom
