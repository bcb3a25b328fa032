#pragma once
// The report slots an ad provider fills in for the controller: each holds at most one callback, and
// an empty slot drops its reports. Providers call them on the main thread only (a vendor SDK that
// reports on its own threads hands over through Application::mainThread() first).
#include <functional>
#include <string>

#include "ads/AdTypes.h"
#include "server/records/AdRecords.h"

namespace Carrom {

struct AdActionListener {
    using UnitReport = std::function<void(const std::string& id, AdType type, AdNetworkType network)>;

    std::function<void(bool initialised, AdNetworkType network)> OnAdSdkInitialized;
    UnitReport OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdFailedToShow, OnAdClosed, OnAdClick;
    // A rewarded video watched to its end. `viewTicket`: the proof of the view the game server wants
    // with a video-paid claim ("" from a network that has none).
    std::function<void(const std::string& id, AdType type, AdNetworkType network, float amount,
                       const std::string& viewTicket)>
        OnUserEarnedReward;
    std::function<void(const std::string& id, AdNetworkType network, const AdImpressionData& record)>
        OnImpression;
};

}  // namespace Carrom
