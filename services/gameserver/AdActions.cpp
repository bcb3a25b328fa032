/*
 * Stores what devices report about advertisements, as rows tied to the signed-in user and the
 * request's time. Both handlers read and check their fields first and answer a refusal before
 * touching the store. Each then does its inserts inside one WriteStore call, whose storage
 * failures leave the handler as a StorageFault for the router to answer.
 */
#include "services/gameserver/AdActions.h"

namespace Carrom::GameServer {

// The handlers capture this, so the AdActions object must outlive the router's use of them.
void AdActions::Register(ActionRouter& router) {
    router.Add("updateAdImpressionNew", SignIn::UserAndToken,
               [this](ActionContext& c) { return UpdateAdImpression(c); });
    router.Add("adClick", SignIn::UserAndToken, [this](ActionContext& c) { return AdClick(c); });
}

AnswerJson AdActions::UpdateAdImpression(ActionContext& c) {
    const auto text = c.form.RequiredText("ad_impressions", parts_.settings.maxFieldBytes);
    (void)c.form.OptionalText("app_instance_id", 256);
    (void)c.form.OptionalText("time_offset", 16);
    if (c.form.Failed()) return Fail(c.form.Error());
    const auto parsed = ParseRecord<AdsImpression>(*text);
    if (!parsed.value) return Fail("field ad_impressions: " + parsed.error);
    const auto& impressions = parsed.value->adsImprssions;
    // 500 impressions pass and 501 refuse the whole report. An empty list is accepted: the loops
    // do nothing and the answer is still OK.
    if (impressions.size() > kMaxImpressionsPerReport)
        return Fail("field ad_impressions holds too many impressions");
    for (const auto& impression : impressions)
        if (impression.impressionRequestId.empty() || impression.impressionRequestId.size() > 128)
            return Fail(
                "field ad_impressions: every impression needs an impressionRequestId of at most 128 bytes");
    WriteStore(c, [&](GameStoreWriter& w) {
        for (const auto& impression : impressions)
            w.InsertAdImpression(c.userId, impression.impressionRequestId, RecordToText(impression), c.nowMs);
        return true;
    });
    return Ok(RequestResult{});
}

AnswerJson AdActions::AdClick(ActionContext& c) {
    const auto adId = c.form.OptionalText("ad_id", 256);
    const auto adType = c.form.RequiredText("ad_type", 64);
    const auto network = c.form.RequiredText("ad_network_type", 64);
    const auto date = c.form.OptionalText("date", 64);
    (void)c.form.OptionalText("app_instance_id", 256);
    (void)c.form.OptionalText("time_offset", 16);
    if (c.form.Failed()) return Fail(c.form.Error());
    WriteStore(c, [&](GameStoreWriter& w) {
        // adType and network can be dereferenced because a failed read has already returned above.
        w.InsertAdClick(c.userId, adId, *adType, *network, date, c.nowMs);
        return true;
    });
    return Ok(RequestResult{});
}

}  // namespace Carrom::GameServer
