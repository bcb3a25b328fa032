#pragma once
// The daily reward popup: the seven-day calendar the server sends, today's cell lit, the days before
// it marked claimed, and the claim (or, with videos on, the claim of twice the coins for a video). The
// server decides the day, the amount and the balance; a claim goes through RewardClaims, once.
//
// A calendar of other than seven days shows the days it has (at most seven); a day id that is not in
// it offers nothing to claim. Main thread only.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "server/records/ServerRecords.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;

class DailyReward : public engine::Component {
public:
    static constexpr int kDays = 7;
    static constexpr double kVideoWaitSeconds = 20;
    static constexpr std::string_view kNoInternet = "No Internet Connection!";

    struct DayCell {
        engine::GameObject* root = nullptr;
        engine::Image* background = nullptr;
        engine::Text* day = nullptr;
        engine::Image* coinIcon = nullptr;
        engine::Text* coins = nullptr;
        engine::Text* message = nullptr;
        engine::Text* claimed = nullptr;
        engine::Vec2 coinPosition{};  // on the canvas, where the flying coins leave from
    };

    HomeController* homeController = nullptr;
    std::array<DayCell, kDays> cells{};
    engine::Button* claimButton = nullptr;
    engine::Button* doubleUpButton = nullptr;
    int coins = 0;  // today's, 0 when the calendar has no cell for today
    bool isDailyRewardCollected = false;
    engine::Vec2 coinOrigin{540, 960};

    static DailyReward& Build(engine::Application& app, engine::GameObject& popups,
                              HomeController& controller);

    // Opens when the session's calendar has a claim due (after waiting up to 20 s for a video when
    // videos are on).
    void Show();
    void Dismiss();
    void CollectRewards();
    void ClickOnDoubleUp();
    void AddCoin(int amount, std::string viewTicket = {});
    bool IsShown() const;

private:
    engine::Routine OpenWhenVideoReady();
    void Open();
    void GetDailyRewards();
    engine::RoutineHandle opening_{};
};

}  // namespace Carrom
