/*
 * Picks house advertisements for a placement and keeps the record that lets a rewarded video pay
 * once. Serving the rewarded placement inserts a view row and hands the device a ticket bound to
 * it. The device later reports the clip finished, which stamps completedMs, and a reward claim
 * then stamps claimedMs through ClaimVideoTicket. The steps share only that row, so they must come
 * in this order, and both later ones check the ticket against the row's id, owner and issue time.
 */
#include "services/gameserver/HouseAdActions.h"

#include "services/gameserver/AccessTokens.h"

#include <algorithm>

namespace Carrom::GameServer {

namespace {

// Matched exactly, including case. A new placement needs an entry here and, unless it shows
// full-screen pictures, a case in PictureFormat.
const char* const kPlacements[] = {"CenterBanner300x250", "TopBanner320x50", "BottomBanner320x50",
                                   "InterstitialAd", "RewardedVideoAd"};

const char* PictureFormat(const std::string& placement) {
    if (placement == "CenterBanner300x250") return "Rectangle";
    if (placement == "TopBanner320x50" || placement == "BottomBanner320x50") return "Banner";
    return "FullScreen";
}

}  // namespace

void HouseAdActions::Register(ActionRouter& router) {
    router.Add("getHouseAd", SignIn::UserAndToken, [this](ActionContext& c) { return GetHouseAd(c); });
    router.Add("completeAdView", SignIn::UserAndToken,
               [this](ActionContext& c) { return CompleteAdView(c); });
}

AnswerJson HouseAdActions::GetHouseAd(ActionContext& c) {
    const auto placement = c.form.RequiredText("ad_unit_type", 32);
    (void)c.form.OptionalText("ad_unit_id", 256);
    if (c.form.Failed()) return Fail<HouseAdResponse>(c.form.Error());
    if (std::none_of(std::begin(kPlacements), std::end(kPlacements),
                     [&](const char* known) { return *placement == known; }))
        return Fail<HouseAdResponse>("field ad_unit_type names no placement");
    std::vector<const HouseAdDefinition*> fitting;
    // An ad that lists no placements fits all of them. The pointers refer into the shared content,
    // so nothing is copied.
    for (const auto& ad : parts_.content.houseAds)
        if (ad.placements.empty() ||
            std::find(ad.placements.begin(), ad.placements.end(), *placement) != ad.placements.end())
            fitting.push_back(&ad);
    if (fitting.empty())
        return Fail<HouseAdResponse>("No advertisement for this placement.", ResponseCode::NotFound);
    // The empty case has returned above, so index 0 exists as the fallback when no random number
    // comes back.
    const auto pick = AccessTokens::RandomBelow(static_cast<unsigned>(fitting.size()));
    const HouseAdDefinition& ad = *fitting[pick.value_or(0)];

    HouseAdResponse response;
    response.houseAd.creativeId = ad.id;
    // An ad with id "promo" at TopBanner320x50 gives "HouseAds/promo/Banner".
    response.houseAd.picture = "HouseAds/" + ad.id + "/" + PictureFormat(*placement);
    response.houseAd.title = ad.title;
    response.houseAd.message = ad.message;
    response.houseAd.link = ad.link;
    const bool rewarded = *placement == "RewardedVideoAd";
    // The ticket needs the id of the new row, so it is issued inside the transaction. If the store
    // runs this again, the ticket is overwritten to match the row that stays.
    WriteStore(c, [&](GameStoreWriter& w) {
        w.CountHouseAdServe(ad.id, *placement, c.nowMs);
        if (rewarded) {
            AdViewRow view;
            view.userId = c.userId;
            view.creativeId = ad.id;
            view.issuedMs = c.nowMs;
            const auto id = w.InsertAdView(view);
            response.houseAd.viewTicket = tickets_.Issue(id, c.userId, c.nowMs);
            response.houseAd.clipSeconds = parts_.settings.rewardedClipSeconds;
        }
        return true;
    });
    return Ok(response);
}

AnswerJson HouseAdActions::CompleteAdView(ActionContext& c) {
    const auto ticket = c.form.RequiredText("view_ticket", 128);
    if (c.form.Failed()) return Fail(c.form.Error());
    const auto viewId = ViewTickets::ViewIdOf(*ticket);
    if (!viewId) return Fail("This video view is not known.", ResponseCode::Refused);
    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        auto view = w.FindAdView(*viewId);
        if (!view || view->userId != c.userId ||
            !tickets_.Verify(*ticket, view->id, view->userId, view->issuedMs)) {
            answer = Fail("This video view is not known.", ResponseCode::Refused);
            return false;
        }
        // A repeated report succeeds but keeps the first completion time; returning false because
        // there is nothing to commit.
        if (view->completedMs != 0) {
            answer = Ok(RequestResult{});
            return false;
        }
        // Both times come from the server. With a 30-second clip, a report 29,999 ms after issue
        // is refused and one at 30,000 ms passes.
        if (c.nowMs - view->issuedMs < std::int64_t{parts_.settings.rewardedClipSeconds} * 1000) {
            answer = Fail("The video has not finished yet.", ResponseCode::Refused);
            return false;
        }
        view->completedMs = c.nowMs;
        w.UpdateAdView(*view);
        answer = Ok(RequestResult{});
        return true;
    });
    return answer;
}

// Returns an empty string once the ticket is used up, otherwise the refusal text. It works in the
// caller's transaction, so the claim mark is undone if the caller rolls back.
std::string HouseAdActions::ClaimVideoTicket(GameStoreWriter& w, const ViewTickets& tickets,
                                             const std::string& ticket, std::int64_t userId,
                                             std::int64_t nowMs) {
    const auto viewId = ViewTickets::ViewIdOf(ticket);
    if (!viewId) return kWatchFirst;
    auto view = w.FindAdView(*viewId);
    if (!view || view->userId != userId || !tickets.Verify(ticket, view->id, view->userId, view->issuedMs) ||
        view->completedMs == 0)
        return kWatchFirst;
    if (view->claimedMs != 0) return "This video has paid its reward already.";
    view->claimedMs = nowMs;
    w.UpdateAdView(*view);
    return {};
}

}  // namespace Carrom::GameServer
