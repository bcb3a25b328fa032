#include "services/gameserver/TrickShotActions.h"

#include "services/gameserver/PlayerProgress.h"

namespace Carrom::GameServer {

void TrickShotActions::Register(ActionRouter& router) {
    router.Add("getTrickShortData", SignIn::UserIfGiven,
               [this](ActionContext& c) { return GetTrickShortData(c); });
    router.Add("updateTrickShortData", SignIn::UserAndToken,
               [this](ActionContext& c) { return UpdateTrickShortData(c); });
}

TrickShotResponse TrickShotActions::Levels(const std::map<int, int>& stars) const {
    TrickShotResponse response;
    response.trickShots = parts_.content.trickShots;
    for (auto& level : response.trickShots)
        if (auto it = stars.find(level.id); it != stars.end()) level.star = it->second;
    return response;
}

AnswerJson TrickShotActions::GetTrickShortData(ActionContext& c) {
    std::map<int, int> stars;
    if (c.userId != 0) ReadStore(c, [&](GameStoreReader& r) { stars = r.TrickShotStars(c.userId); });
    return Ok(Levels(stars));
}

AnswerJson TrickShotActions::UpdateTrickShortData(ActionContext& c) {
    const auto text = c.form.RequiredText("trick_short_data", parts_.settings.maxFieldBytes);
    if (c.form.Failed()) return Fail<TrickShotResponse>(c.form.Error());
    const auto parsed = ParseRecord<TrickShotData>(*text);
    if (!parsed.value) return Fail<TrickShotResponse>("field trick_short_data: " + parsed.error);
    const auto& reported = parsed.value->trickShots;
    if (reported.size() > kMaxReportedLevels)
        return Fail<TrickShotResponse>("field trick_short_data holds too many levels");
    for (const auto& level : reported)
        if (level.star < 0 || level.star > 3)
            return Fail<TrickShotResponse>("field trick_short_data: stars must be 0 to 3");

    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        auto user = w.FindUser(c.userId);
        if (!user) return false;
        auto stars = w.TrickShotStars(user->id);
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
            if (!known || total() < known->requiredStar) continue;
            const int before = stars.count(level.id) ? stars[level.id] : 0;
            if (level.star <= before) continue;
            stars[level.id] = level.star;
            w.SetTrickShotStars(user->id, level.id, level.star, c.nowMs);
            if (before == 0) {
                if (known->winCoin > 0)
                    w.ChangeCoins(user->id, known->winCoin, "TRICK_SHOT", "level:" + std::to_string(level.id),
                                  c.nowMs);
                PlayerProgress::AddExperience(*user, PlayerProgress::kTrickShotLevel);
                userChanged = true;
            }
        }
        if (userChanged) w.UpdateUser(*user);
        answer = Ok(Levels(stars));
        return true;
    });
    return answer;
}

}  // namespace Carrom::GameServer
