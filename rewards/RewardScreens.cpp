/*
 * Registers two listeners. The first runs as a home scene is built: it creates the reward panels
 * and hands the home page callbacks that open and refresh them. The second runs after each scene
 * load and points the session's promotional answers at the panel found in the world at that time.
 * The panels belong to one scene while the session and its claims outlive it, so callbacks stored
 * on those have to be set anew for each scene.
 */
#include "rewards/RewardScreens.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "rewards/DailyReward.h"
#include "rewards/GiftReward.h"
#include "rewards/PromotionalRewards.h"
#include "rewards/RewardClaims.h"
#include "rewards/SpinnerReward.h"
#include "rewards/StrikerStore.h"
#include "server/ServerSession.h"
#include "shell/CoinAnimation.h"
#include "shell/Header.h"
#include "shell/Home.h"
#include "shell/HomeController.h"
#include "shell/HomeScene.h"
#include "shell/TabController.h"

namespace Carrom {

void InstallRewardScreens(engine::Application& app, HomeScene& home) {
    home.sceneBuilt.push_back([&app](engine::GameObject& root) {
        HomeController* controller = root.GetComponent<HomeController>();
        if (!controller || !controller->home || !controller->popupLayer) return;
        engine::GameObject& pages = *root.Find("Pages");
        controller->store = &StrikerStore::Build(app, pages, *controller);
        engine::GameObject& popups = *controller->popupLayer;
        DailyReward& daily = DailyReward::Build(app, popups, *controller);
        SpinnerReward& spinner = SpinnerReward::Build(app, popups, *controller);
        GiftReward& gift = GiftReward::Build(app, popups, *controller);
        PromotionalRewards& promo = PromotionalRewards::Build(app, popups, *controller);
        // One coin animation serves the application, so it is built only when none is found.
        if (!CoinAnimation::Of(app)) CoinAnimation::Build(root);

        Home& page = *controller->home;
        page.openDaily = [&daily] { daily.Show(); };
        page.openSpin = [&spinner] { spinner.Show(); };
        page.openGift = [&app, &gift] {
            // The session is looked up at the click, so the panel opens with the gifts it holds
            // then, not those of the build.
            if (const ServerSession* session = ServerSession::Instance(app))
                gift.Show(session->GiftRewardData);
        };
        page.onSpinData = [&spinner](const SpinRewardData& data) { spinner.ActivatedSpinner(data); };
        page.onShow = [&app, controller, &spinner] {
            RewardClaims* claims = RewardClaims::Of(app);
            // Replaced on every show because it captures this scene's controller and spinner, and
            // set before RetryPending, which passes it along with the claim.
            if (!claims) return;
            // A claim kept from before (its answer lost, or the game closed meanwhile) is settled now.
            claims->onPendingAnswered = [controller, &spinner,
                                         &app](const ServerAnswer<AllCoinRewards>& answer) {
                // Coins fly only for a paid claim; a refused or lost one changes nothing on the
                // page.
                if (!answer.IsOk()) return;
                if (controller->header) controller->header->SetData();
                if (const ServerSession* session = ServerSession::Instance(app))
                    spinner.ActivatedSpinner(session->SpinRewards);
                if (CoinAnimation* coins = CoinAnimation::Of(app)) coins->Collect(10, "DAILY", {540, 960});
            };
            claims->RetryPending();
        };
        // There may be no session yet during the first build; the listener below then sets the
        // hook after the load.
        if (ServerSession* session = ServerSession::Instance(app))
            session->hooks.promotionalRewards = [&promo](const ServerAnswer<PromotionalRewardsData>& offers) {
                promo.OnOffers(offers);
            };
        // Comes last, when the store page and the home callbacks are in place.
        controller->tabController->Refresh();
    });
    // The session object is made as the first "Home" has loaded; the hook is set again for each
    // scene's panel.
    app.scenes().sceneLoaded.push_back([&app](const std::string&) {
        ServerSession* session = ServerSession::Instance(app);
        if (!session) return;
        session->hooks.promotionalRewards = [&app](const ServerAnswer<PromotionalRewardsData>& offers) {
            // The panel is searched for at each answer rather than captured, so the hook holds no
            // reference to a panel of a scene that is gone.
            if (auto* promo = app.world().FindObjectOfType<PromotionalRewards>(true)) promo->OnOffers(offers);
        };
    });
}

}  // namespace Carrom
