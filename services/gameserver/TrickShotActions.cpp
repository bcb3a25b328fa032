/*
 * Serves the trick shot levels with a user's stars and credits newly reported ones. An update
 * passes through three stages: the form and shot logs are checked, the claims that would beat the
 * stored stars are replayed, and one write stores what the replays earned. The stars a device
 * reports merely select which levels to replay; the stored number comes from the replay. As
 * progress may change between the first read and the write, the write reads the stars again and
 * decides by those.
 */
#include "services/gameserver/TrickShotActions.h"

#include "services/gameserver/PlayerProgress.h"
#include "services/gameserver/ShotLog.h"

#include <algorithm>
#include <charconv>

namespace Carrom::GameServer {

void TrickShotActions::Register(ActionRouter& router) {
    router.Add("getTrickShortData", SignIn::UserIfGiven,
               [this](ActionContext& c) { return GetTrickShortData(c); });
    router.Add("updateTrickShortData", SignIn::UserAndToken,
               [this](ActionContext& c) { return UpdateTrickShortData(c); });
}

// Works on a copy of the content's levels. A level without an entry in stars keeps the content's
// value, and an entry for a level no longer in the content is left out.
TrickShotResponse TrickShotActions::Levels(const std::map<int, int>& stars) const {
    TrickShotResponse response;
    response.trickShots = parts_.content.trickShots;
    for (auto& level : response.trickShots)
        if (auto it = stars.find(level.id); it != stars.end()) level.star = it->second;
    return response;
}

AnswerJson TrickShotActions::GetTrickShortData(ActionContext& c) {
    std::map<int, int> stars;
    // Sign-in is optional for this action: user id 0 skips the store and gets the levels without
    // personal stars.
    if (c.userId != 0) ReadStore(c, [&](GameStoreReader& r) { stars = r.TrickShotStars(c.userId); });
    return Ok(Levels(stars));
}

AnswerJson TrickShotActions::UpdateTrickShortData(ActionContext& c) {
    const auto text = c.form.RequiredText("trick_short_data", parts_.settings.maxFieldBytes);
    const auto logsText = c.form.OptionalText("shot_logs", parts_.settings.maxFieldBytes);
    if (c.form.Failed()) return Fail<TrickShotResponse>(c.form.Error());
    const auto parsed = ParseRecord<TrickShotData>(*text);
    if (!parsed.value) return Fail<TrickShotResponse>("field trick_short_data: " + parsed.error);
    const auto& reported = parsed.value->trickShots;
    if (reported.size() > kMaxReportedLevels)
        return Fail<TrickShotResponse>("field trick_short_data holds too many levels");
    for (const auto& level : reported)
        if (level.star < 0 || level.star > 3)
            return Fail<TrickShotResponse>("field trick_short_data: stars must be 0 to 3");

    // Each level's shot log, by level id; a level reported without one earns nothing.
    std::map<int, ShotLog> logs;
    if (!logsText.empty()) {
        // With exceptions off, malformed text yields a discarded value. That is not an object, so
        // the next check covers it too.
        const auto document = nlohmann::json::parse(logsText, nullptr, false);
        if (!document.is_object() || document.size() > kMaxReportedLevels)
            return Fail<TrickShotResponse>("field shot_logs must map level ids to shot logs");
        for (const auto& [key, value] : document.items()) {
            int levelId = 0;
            // The number must use up the whole key: "12" is accepted, while "12a" stops at the
            // letter and an empty key gives an error.
            const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), levelId);
            std::string error;
            auto log = value.is_object() ? ShotLog::Parse(value.dump(), error) : std::nullopt;
            if (ec != std::errc() || end != key.data() + key.size() || !log)
                return Fail<TrickShotResponse>("field shot_logs, level " + key + ": " +
                                               (error.empty() ? "not a shot log" : error));
            // Keeps the first log when two keys mean the same number, such as "7" and "07".
            logs.emplace(levelId, std::move(*log));
        }
    }

    // What the stored progress would gain from the claim, before anything is replayed.
    std::map<int, int> stored;
    ReadStore(c, [&](GameStoreReader& r) { stored = r.TrickShotStars(c.userId); });
    std::map<int, int> claimed;
    for (const auto& level : reported) {
        const int before = stored.count(level.id) ? stored[level.id] : 0;
        // A level listed twice counts with its higher claim: 2 and then 3 stars give one claim of
        // 3, and so one replay.
        if (level.star > before) claimed[level.id] = std::max(claimed[level.id], level.star);
    }
    if (claimed.empty()) return Ok(Levels(stored));
    if (!parts_.replayer) return Fail<TrickShotResponse>(kReplayUnavailable, ResponseCode::Unverified);
    // The stars each level's replay earns (a claim never raises them); outside the write, as
    // replays cost CPU.
    std::map<int, int> earned;
    for (const auto& [levelId, stars] : claimed) {
        const auto log = logs.find(levelId);
        if (log == logs.end()) continue;
        // A level whose replay gives no result gets no entry in earned, and the write below skips
        // it. A claim of 3 that replays to 2 earns 2.
        if (const auto replayed = parts_.replayer->ReplayTrickShot(levelId, log->second))
            earned[levelId] = std::clamp(*replayed, 0, 3);
    }

    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        auto user = w.FindUser(c.userId);
        if (!user) return false;
        auto stars = w.TrickShotStars(user->id);
        // Sums the map as it stands at each call, including stars won earlier in the loop. With 4
        // stars stored, a level that needs 6 opens once an earlier one has added 2.
        auto total = [&] {
            int sum = 0;
            for (const auto& entry : stars) sum += entry.second;
            return sum;
        };
        bool userChanged = false;
        // In the order played: a level won early in the list may unlock one later in it.
        for (const auto& level : reported) {
            const TrickShot* known = nullptr;
            for (const auto& candidate : parts_.content.trickShots)
                if (candidate.id == level.id) known = &candidate;
            const auto replayed = earned.find(level.id);
            if (!known || replayed == earned.end() || total() < known->requiredStar) continue;
            const int before = stars.count(level.id) ? stars[level.id] : 0;
            // Also stops a level listed twice from paying twice: by its second turn the map
            // already holds the replayed stars.
            if (replayed->second <= before) continue;
            stars[level.id] = replayed->second;
            w.SetTrickShotStars(user->id, level.id, replayed->second, c.nowMs);
            // Coins and experience are for the first win alone. Going from 0 to 2 stars pays;
            // going from 2 to 3 later stores the star and pays nothing.
            if (before == 0) {
                if (known->winCoin > 0)
                    w.ChangeCoins(user->id, known->winCoin, "TRICK_SHOT", "level:" + std::to_string(level.id),
                                  c.nowMs);
                PlayerProgress::AddExperience(*user, PlayerProgress::kTrickShotLevel);
                userChanged = true;
            }
        }
        // Experience was added to the row in memory, so it is saved once after the loop, however
        // many levels were won.
        if (userChanged) w.UpdateUser(*user);
        answer = Ok(Levels(stars));
        return true;
    });
    return answer;
}

}  // namespace Carrom::GameServer
