#pragma once
// The spinner: the home screen's wheel button (armed when a spin is due, else a count-down) and the
// wheel popup. A spin is the shared kinematics (SpinnerWheel) run from the start value the server
// sent with its last answer, shown frame by frame as the fixed steps it is made of; the segment it
// stops on is claimed under the state's claim key, and the server, replaying the same spin, pays
// that segment's value and nothing else. A claim without an answer is kept (RewardClaims) and sent
// again on the next HOME.
//
// The wheel shows the first 16 values the server sends; a spin that stops on a segment without a
// value is not claimed. Video spins (up to three per opening) are offered only while videos are on.
// Main thread only.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "rewards/SpinnerWheel.h"
#include "server/records/ServerRecords.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;

class SpinnerReward : public engine::Component {
public:
    static constexpr float kWheelRadius = 330;
    static constexpr engine::Vec2 kWheelCentre{540, 880};  // on the canvas
    static constexpr double kClaimDelaySeconds = 0.4;
    static constexpr std::string_view kNoNetwork = "Please check your internet connection";
    static constexpr std::string_view kNotPayable = "This spin stopped on an empty segment.";

    HomeController* homeController = nullptr;
    engine::GameObject* wheel = nullptr;
    std::array<engine::Text*, SpinnerWheel::kSection> labels{};
    std::array<engine::Image*, SpinnerWheel::kSection> segments{};
    engine::Button* spinButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Text* timmerText = nullptr;
    engine::GameObject* videoOffer = nullptr;
    engine::Text* videoOfferText = nullptr;
    double angle = SpinnerWheel::kStartAngle;  // the wheel's, degrees
    int winningSegment = -1;
    bool isSpinning = false;
    int SpinRewardAmount = 0;
    int RemaingSpinRewardCount = 3;

    static SpinnerReward& Build(engine::Application& app, engine::GameObject& popups,
                                HomeController& controller);

    // The home button: enabled when `data`'s spin is due, else a count-down to it.
    void ActivatedSpinner(const SpinRewardData& data);
    void Show();
    void Dismiss();
    void TapToSpin();
    void SpinViaReward();
    void DismissRewardAdsPopup();
    bool IsShown() const;
    // The segment drawn under the pointer at the wheel's angle (from the drawing, not the rules).
    int SegmentUnderPointer() const;

private:
    void Draw();
    engine::Routine Spin(SpinnerWheel::SpinPath path);
    void CollectSpinnerRewards(int value);
    void OfferAnotherSpin();
    engine::Routine CountDown(std::int64_t rewardTime);
    engine::RoutineHandle countDown_{};
    std::string viewTicket_;  // the watched video's, for the extra spin it paid for
};

}  // namespace Carrom
