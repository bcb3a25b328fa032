/*
 * Sends a burst of coin images from one point to the destination chosen by the reward type.
 * Collect starts one Spawn routine, which starts a Fly routine per coin at staggered times, and
 * each Fly looks after its own image from creation to removal. The routines share flying_, which
 * Collect raises by the whole burst and each coin lowers by one when it is gone. The completion
 * callback is handed through Spawn to the last coin alone, so it runs once per burst.
 */
#include "shell/CoinAnimation.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

namespace Carrom {

CoinAnimation* CoinAnimation::Of(engine::Application& app) {
    return app.world().FindObjectOfType<CoinAnimation>();
}

CoinAnimation& CoinAnimation::Build(engine::GameObject& canvasRoot) {
    engine::RectTransform& layer = engine::UiFactory::CreateElement(canvasRoot, "CoinAnimation");
    layer.Stretch();
    return layer.gameObject().AddComponent<CoinAnimation>();
}

void CoinAnimation::Collect(int Count, std::string_view rewardType, engine::Vec2 postion,
                            std::function<void(bool)> isCompleteAnimation) {
    const int count = std::min(Count, kMaxCoins);
    if (count <= 0) {
        if (isCompleteAnimation) isCompleteAnimation(true);
        return;
    }
    const engine::Vec2 to = rewardType == "STORE"      ? onStoreDestination
                            : rewardType == "MATCHING" ? coinBoxDestination
                                                       : NormalDestination;
    // Counted before any coin exists, so CoinsFlying() includes those still waiting in Spawn;
    // overlapping bursts add up.
    flying_ += count;
    StartCoroutine(Spawn(count, postion, to, std::move(isCompleteAnimation)));
}

engine::Routine CoinAnimation::Spawn(int count, engine::Vec2 from, engine::Vec2 to,
                                     std::function<void(bool)> done) {
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        // The callback is moved out only on the last pass; moving it earlier would leave the last
        // coin with an empty one.
        StartCoroutine(Fly(from, to, last, last ? std::move(done) : std::function<void(bool)>{}));
        // No wait follows the last coin: 15 coins need 14 gaps, so the last leaves 1.176 s after
        // the first.
        if (!last) co_await engine::WaitForSecondsRealtime{kSpawnInterval};
    }
}

engine::Routine CoinAnimation::Fly(engine::Vec2 from, engine::Vec2 to, bool last,
                                   std::function<void(bool)> done) {
    auto* resources = app().Find<engine::Resources>();
    auto picture = resources ? resources->LoadPicture("Icons/Coin") : nullptr;
    engine::Image& coin = engine::UiFactory::CreateImage(
        gameObject(), "Coin", picture,
        picture ? engine::Color::White() : engine::Color::Rgb(0xf0, 0xa5, 0x00));
    coin.raycastTarget = false;
    coin.preserveAspect = true;
    auto* rt = coin.gameObject().GetComponent<engine::RectTransform>();
    // Anchored to the layer's top left corner, so anchoredPosition uses the same coordinates as
    // from and to.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {kCoinSize, kCoinSize};
    rt->anchoredPosition = from;
    // The coin object is ours: a scene change destroys both, and the routine with its owner.
    engine::GameObject* object = &coin.gameObject();

    co_await engine::WaitForSecondsRealtime{kWaitBeforeFlight};
    const engine::Time& time = app().time();
    const double start = time.realtimeSinceStartup;
    for (;;) {
        const float t =
            static_cast<float>(std::clamp((time.realtimeSinceStartup - start) / kFlightSeconds, 0.0, 1.0));
        // An empty curve gives a straight flight. With the default curve, t = 0.5 gives 1, so the
        // coin is 100 pixels above the straight line; y grows downwards, hence the subtraction
        // below.
        const float lift = kLift * std::clamp(curve ? curve(t) : 0.0f, 0.0f, 1.0f);
        rt->anchoredPosition = from + (to - from) * t - engine::Vec2{0, lift};
        if (t >= 1) break;
        co_await engine::WaitForNextFrame{};
    }
    rt->anchoredPosition = to;
    co_await engine::WaitForSecondsRealtime{kWaitOnArrival};
    object->Destroy();
    // Lowered before the callback runs, so a callback that reads CoinsFlying() no longer finds
    // this coin in it.
    --flying_;
    if (last && done) done(true);
}

}  // namespace Carrom
