#pragma once
// The flying coins of the home screens: a handful of coins that leave a point one after the other,
// arc up and land on a destination (the store's balance, the matching screen's coin box, or the
// header's balance), then vanish. One per "Home" scene; screens find it through Of().
//
// Positions are design pixels of the canvas the animation lies on (y down). Everything runs on real
// time, so a paused game does not freeze the coins. Main thread only.
#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Carrom {

class CoinAnimation : public engine::Component {
public:
    static constexpr int kMaxCoins = 15;
    static constexpr double kSpawnInterval = 0.084;  // between two coins leaving
    static constexpr double kWaitBeforeFlight = 0.2;
    static constexpr double kFlightSeconds = 0.8;
    static constexpr double kWaitOnArrival = 0.1;
    static constexpr float kLift = 100;  // design pixels at the top of the arc
    static constexpr float kCoinSize = 90;

    engine::Vec2 NormalDestination{180, 90};     // the header's balance
    engine::Vec2 onStoreDestination{540, 300};   // the store's balance
    engine::Vec2 coinBoxDestination{540, 1000};  // the matching screen's coin box
    // The lift over the flight's time 0 to 1 (clamped to 0..1 when used).
    std::function<float(float)> curve = [](float t) { return 4 * t * (1 - t); };

    // The animation of the current scene, or null.
    static CoinAnimation* Of(engine::Application& app);
    // An overlay element with the animation on `canvasRoot` (stretched over it, drawn above what
    // was made before it).
    static CoinAnimation& Build(engine::GameObject& canvasRoot);

    // Sends min(Count, 15) coins from `postion` to the destination of `rewardType` ("STORE": the
    // store, "MATCHING": the coin box, anything else: the header). The last coin to land calls
    // isCompleteAnimation(true); with no coin (Count <= 0) it is called at once.
    void Collect(int Count, std::string_view rewardType, engine::Vec2 postion,
                 std::function<void(bool)> isCompleteAnimation = {});
    // Coins in the air (or waiting to leave).
    int CoinsFlying() const { return flying_; }

private:
    engine::Routine Spawn(int count, engine::Vec2 from, engine::Vec2 to, std::function<void(bool)> done);
    engine::Routine Fly(engine::Vec2 from, engine::Vec2 to, bool last, std::function<void(bool)> done);
    int flying_ = 0;
};

}  // namespace Carrom
