/*
 * Keeps one coin claim alive across lost answers and restarts. Claim writes it to the preferences
 * as JSON and then sends it; Send's callback erases the stored text once a readable answer is in,
 * and RetryPending sends whatever is still stored. Two marks make the component busy: inFlight_,
 * which lasts only as long as the component, and the stored text, which outlives it.
 */
#include "rewards/RewardClaims.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"

namespace Carrom {

namespace {

std::string Encode(const RewardClaim& c) {
    // The names here must match those read in Decode, or claims already stored on a device are
    // dropped.
    return nlohmann::json{
        {"coin", c.coin},         {"source", c.source},       {"subType", c.subType},      {"dayId", c.dayId},
        {"claimKey", c.claimKey}, {"spinStart", c.spinStart}, {"viewTicket", c.viewTicket}}
        .dump();
}

// A kept claim as written by Encode; anything else is dropped (it cannot be matched to a reward).
std::optional<RewardClaim> Decode(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // With false as the last argument, broken text gives a discarded value instead of an
    // exception, and the is_object test then rejects it.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    RewardClaim c;
    // Coin, source and claimKey must be there, as at() throws without them; value() fills in a
    // missing optional field but still throws on a wrong type.
    try {
        c.coin = j.at("coin").get<int>();
        c.source = j.at("source").get<std::string>();
        c.subType = j.value("subType", "");
        c.dayId = j.value("dayId", "");
        c.claimKey = j.at("claimKey").get<std::string>();
        c.spinStart = j.value("spinStart", std::int64_t{-1});
        c.viewTicket = j.value("viewTicket", "");
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    if (c.coin <= 0 || c.claimKey.empty() ||
        (c.source != "DAILY" && c.source != "SPIN" && c.source != "GIFT"))
        return std::nullopt;
    return c;
}

}  // namespace

RewardClaims* RewardClaims::Of(engine::Application& app) {
    if (auto* claims = app.world().FindObjectOfType<RewardClaims>()) return claims;
    ServerSession* session = ServerSession::Instance(app);
    if (!session) return nullptr;
    return &session->gameObject().AddComponent<RewardClaims>();
}

// This can write as well as read: unreadable text is erased, so the warning is not logged again
// for it.
std::optional<RewardClaim> RewardClaims::Pending() const {
    auto* prefs = app().Find<PreferenceManager>();
    if (!prefs) return std::nullopt;
    auto claim = Decode(prefs->PendingRewardClaim());
    if (!claim && !prefs->PendingRewardClaim().empty()) {
        engine::Log(engine::LogLevel::Warning, "a kept reward claim could not be read; it is dropped");
        prefs->PendingRewardClaim("");
    }
    return claim;
}

bool RewardClaims::Claim(const RewardClaim& claim, Done done) {
    if (Busy() || claim.coin <= 0 || claim.claimKey.empty()) return false;
    // Stored before sending, so a claim cut off by the application closing can still be found.
    PreferenceManager::Of(app()).PendingRewardClaim(Encode(claim));
    Send(claim, std::move(done));
    return true;
}

void RewardClaims::RetryPending() {
    if (inFlight_) return;
    if (auto claim = Pending()) Send(*claim, onPendingAnswered);
}

void RewardClaims::Send(const RewardClaim& claim, Done done) {
    ServerSession* session = ServerSession::Instance(app());
    // Without a session nothing goes out; the claim stays stored for a later RetryPending.
    if (!session) return;
    inFlight_ = true;
    session->AddCoin(
        claim.coin, claim.source, claim.subType, claim.dayId,
        [this, done = std::move(done)](const ServerAnswer<AllCoinRewards>& answer) {
            inFlight_ = false;
            // An answer of the server settles the claim (paid, a repeat of a paid one, or refused);
            // without one, or with one that does not read (cut short), it stays kept for the next HOME.
            if (answer.answered && answer.decoded) PreferenceManager::Of(app()).PendingRewardClaim("");
            // Runs last, so after a readable answer both marks are clear and the callback may
            // start another claim at once.
            if (done) done(answer);
        },
        claim.claimKey, claim.spinStart, claim.viewTicket);
}

}  // namespace Carrom
