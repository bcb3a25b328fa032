#pragma once
// A real game server on loopback (settings chosen per test, house ads on) and devices running the
// home scene against it with the advertising plugged in, over the provider each test hands in.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/tests/HomeDevice.h"
#include "ads/AdController.h"
#include "ads/AdProvider.h"
#include "ads/CarromLink.h"
#include "services/gameserver/GameServer.h"

namespace Carrom::testing {

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The unit ids every test's server hands out.
    static AdData HouseAdData();
    // Opens the server with `settings` (house ads, listen and threads filled in).
    void StartServer(GameServer::ServerSettings settings = {});
    std::string BaseUrl() const;
    // A device with `provider`, its guest signed in; the consent popup answered when `consent` is
    // "AGREE" or "DISAGREE", left open for "NONE".
    HomeDevice& Device(std::shared_ptr<AdProvider> provider, const std::string& consent = "AGREE",
                       const std::string& name = "device");
    using ProviderFactory = std::function<std::shared_ptr<AdProvider>(engine::Application&)>;
    HomeDevice& Device(const ProviderFactory& provider, const std::string& consent, const std::string& name);
    AdController& Ads(HomeDevice& device);
    // Runs `frames` frames whatever happens: for "nothing shows up" after a step that acts at once.
    void Idle(HomeDevice& device, int frames = 30);
    // Rows of a table of the server's database.
    std::int64_t CountRows(const std::string& sql);

    std::filesystem::path dir_;
    GameServer::ManualServerClock* clock_ = nullptr;  // set when StartServer was given a manual clock
    std::unique_ptr<GameServer::ManualServerClock> ownedClock_;
    std::unique_ptr<GameServer::GameServer> server_;
    std::vector<std::unique_ptr<HomeDevice>> devices_;
    bool manualClock_ = false;
    std::optional<CarromLink> startLink_;  // the link the next Device starts with
    std::string serverBaseUrl_;            // the next Device's server when not empty (BaseUrl else)
    // Runs on the next Device after its ads are installed, before its guest signs in.
    std::function<void(HomeDevice&)> beforeSignIn_;
};

}  // namespace Carrom::testing
