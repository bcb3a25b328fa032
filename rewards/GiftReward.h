#pragma once
// The gift panel: the free gift and three video gifts the server sends, each with its coins and a
// count-down until it can be collected; the video gifts are taken in order. Collecting goes through
// RewardClaims under the gift's claim key; the answer's gifts and balance replace the shown ones.
//
// The panel shows the gifts there are (at most four) whatever the server sends. Without videos (no
// RewardedVideo service) the video gifts are shown but cannot be clicked. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

class GiftReward : public engine::Component {
public:
    static constexpr int kGifts = 4;
    static constexpr double kVideoWaitSeconds = 30;
    static constexpr std::string_view kNoNetwork = "Please check your internet connection";

    struct GiftRow {
        engine::GameObject* root = nullptr;
        engine::Image* image = nullptr;
        engine::Text* coinText = nullptr;
        engine::Button* collectButton = nullptr;
        engine::Text* timerText = nullptr;
        engine::Vec2 coinPosition{};
    };

    HomeController* homeController = nullptr;
    std::array<GiftRow, kGifts> rows{};
    std::vector<RewardData> rewardDatas;
    engine::Vec2 rewardCoinTransform{540, 960};

    static GiftReward& Build(engine::Application& app, engine::GameObject& popups,
                             HomeController& controller);

    // A gift can be collected once its time is earlier than the server time `nowMs`.
    static bool IsRewardAvaliable(const RewardData& gift, std::int64_t nowMs);
    // Whether the video gift at `index` (1 to 3) may be clicked: it is available and every earlier
    // video gift has been taken (is not available).
    static bool VideoGiftClickable(const std::vector<RewardData>& gifts, size_t index, std::int64_t nowMs);
    // "Collect In HH:MM:SS" for a number of seconds.
    static std::string CountDownText(std::int64_t seconds);

    void Show(const std::vector<RewardData>& gifts);
    void Dismiss();
    void SetData();
    void OnCoinCollect(int id);
    void AddCoin(const RewardData& rewardData, std::string viewTicket = {});
    bool IsShown() const;

private:
    engine::Routine CountDown(size_t index, std::int64_t rewardTime);
    engine::Routine VideoGifts();
    void StopCountDowns();
    std::array<engine::RoutineHandle, kGifts> countDowns_{};
    engine::RoutineHandle videoGifts_{};
};

}  // namespace Carrom
