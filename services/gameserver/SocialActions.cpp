/*
 * Answers the friend and leaderboard actions by turning form fields into store reads and writes.
 * Handlers that take fields check them before they open the store, and the store lambda fills an
 * answer or response that the handler returns afterwards. A friendship carries a status and the id
 * of its requester: reporting friends creates or accepts it, and answering a request accepts or
 * deletes it. Leaderboards come from the shared rank cache, with the store as the fallback.
 */
#include "services/gameserver/SocialActions.h"

#include "services/gameserver/TimeFormat.h"

namespace Carrom::GameServer {

namespace {

// Someone synced within this span counts as online (the device syncs every 180 s).
constexpr std::int64_t kOnlineSpanMs = 5 * 60 * 1000;

// Builds the list as userId sees it. FriendRequestAction passes its writer as the reader, so its
// answer is read within the same store call as the change. Friendships whose other user cannot be
// found are left out.
FriendResponse FriendList(GameStoreReader& reader, std::int64_t userId, std::int64_t nowMs) {
    FriendResponse response;
    for (const auto& row : reader.Friendships(userId)) {
        const auto other = reader.FindUser(row.userId);
        if (!other) continue;
        Friend f;
        f.userId = std::to_string(other->id);
        f.name = other->nickName;
        f.imageId = other->imageId;
        f.actualLevel = other->actualLevel;
        // With a sync every 180 s a player stays online between syncs; after one missed sync the
        // gap reaches 360 s and passes the 300 s span.
        f.isOnline = nowMs - other->lastSeenMs <= kOnlineSpanMs;
        f.lastSeenTime = TimeFormat::WithOffset(other->lastSeenMs);
        f.isNewRequest = row.status == "PENDING";
        // Tells a request sent by userId from one received; an accepted friendship has both flags
        // false.
        f.isMyRequest = f.isNewRequest && row.requesterId == userId;
        f.requestTime = TimeFormat::WithOffset(row.createdMs);
        response.friends.push_back(std::move(f));
    }
    return response;
}

// userId receives the notification and sender is the player it tells of. It goes through the
// caller's writer, in the same store call as the friendship change it reports.
void Notify(GameStoreWriter& writer, std::int64_t userId, const char* identifier, const std::string& title,
            const UserRow& sender, std::int64_t nowMs) {
    NotificationData data;
    data.identifier = identifier;
    data.title = title;
    data.body = sender.nickName;
    data.extraData.senderImageId = sender.imageId;
    data.extraData.senderName = sender.nickName;
    data.extraData.senderId = std::to_string(sender.id);
    data.extraData.userId = std::to_string(userId);
    writer.InsertNotification(userId, RecordToText(data), nowMs);
}

}  // namespace

// The handlers capture this, so the object must outlive the router's use of them.
void SocialActions::Register(ActionRouter& router) {
    router.Add("updateFacebookFriends", SignIn::UserAndToken,
               [this](ActionContext& c) { return UpdateFacebookFriends(c); });
    router.Add("getAllFriends", SignIn::UserAndToken, [this](ActionContext& c) { return GetAllFriends(c); });
    router.Add("friendRequestAction", SignIn::UserAndToken,
               [this](ActionContext& c) { return FriendRequestAction(c); });
    router.Add("getUserRank", SignIn::UserAndToken, [this](ActionContext& c) { return GetUserRank(c); });
}

AnswerJson SocialActions::UpdateFacebookFriends(ActionContext& c) {
    const auto list = c.form.RequiredText("friend_fb_id", parts_.settings.maxFieldBytes);
    if (c.form.Failed()) return Fail(c.form.Error());
    std::vector<std::string> socialIds;
    std::size_t start = 0;
    // For "12,,34" the pieces are "12", "" and "34"; the empty one is dropped, and start then
    // becomes 7, past the size of 6, which ends the loop. A trailing comma gives one more empty
    // piece, as substr allows a start equal to the size.
    while (start <= list->size()) {
        auto end = list->find(',', start);
        if (end == std::string::npos) end = list->size();
        std::string id = list->substr(start, end - start);
        if (!id.empty()) {
            if (id.size() > 128) return Fail("field friend_fb_id holds an overlong id");
            socialIds.push_back(std::move(id));
        }
        start = end + 1;
    }
    // Counted after the split: empty pieces are free, while repeated ids count each time.
    if (socialIds.size() > kMaxReportedFriends) return Fail("field friend_fb_id holds too many ids");

    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        auto user = w.FindUser(c.userId);
        if (!user) return false;
        if (user->loginType != "FB_LOGIN") {
            answer = Fail("Sign in with Facebook to find your friends.", ResponseCode::Refused);
            return false;
        }
        for (const auto otherId : w.FindUserIdsBySocialIds(socialIds)) {
            if (otherId == user->id) continue;
            // If A reports B first, A becomes the requester of a pending friendship and B is
            // notified; when B later reports A, it is accepted. The reporter's own pending request
            // or an accepted friendship is left as it is, so sending the same list again does not
            // repeat the notification while the friendship stands.
            const auto existing = w.FindFriendship(user->id, otherId);
            if (!existing) {
                w.PutFriendship(user->id, otherId, "PENDING", user->id, c.nowMs);
                Notify(w, otherId, NotificationIdentifier::FRIEND_REQUEST, "New friend request", *user,
                       c.nowMs);
            } else if (existing->status == "PENDING" && existing->requesterId == otherId) {
                w.PutFriendship(user->id, otherId, "ACCEPTED", otherId, c.nowMs);
            }
        }
        answer = Ok(RequestResult{});
        return true;
    });
    return answer;
}

AnswerJson SocialActions::GetAllFriends(ActionContext& c) {
    FriendResponse response;
    ReadStore(c, [&](GameStoreReader& r) { response = FriendList(r, c.userId, c.nowMs); });
    return Ok(response);
}

AnswerJson SocialActions::FriendRequestAction(ActionContext& c) {
    const auto friendId =
        c.form.RequiredInteger("friend_user_id", 1, std::numeric_limits<std::int32_t>::max());
    const auto accepted = c.form.RequiredText("is_request_accepted", 1);
    if (c.form.Failed()) return Fail<FriendResponse>(c.form.Error());
    if (*accepted != "1" && *accepted != "0")
        return Fail<FriendResponse>("field is_request_accepted must be 1 or 0");

    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        const auto request = w.FindFriendship(c.userId, *friendId);
        // Declining needs a pending request too, so this action cannot remove an accepted
        // friendship.
        if (!request || request->status != "PENDING") {
            answer =
                Fail<FriendResponse>("There is no friend request from this player.", ResponseCode::NotFound);
            return false;
        }
        if (*accepted == "1") {
            // Only the invited side may accept; either side may reach the delete below, the sender
            // to withdraw.
            if (request->requesterId == c.userId) {
                answer = Fail<FriendResponse>("Your friend has not answered your request yet.",
                                              ResponseCode::Refused);
                return false;
            }
            // The requester is kept as it was; since it is not the caller, friendId is the
            // requester and gets the notice.
            w.PutFriendship(c.userId, *friendId, "ACCEPTED", request->requesterId, c.nowMs);
            if (auto user = w.FindUser(c.userId))
                Notify(w, *friendId, NotificationIdentifier::ACCEPT_REQUEST, "Friend request accepted", *user,
                       c.nowMs);
        } else {
            // With the friendship gone, a later friend list that names the other player starts a
            // new pending request.
            w.DeleteFriendship(c.userId, *friendId);
        }
        answer = Ok(FriendList(w, c.userId, c.nowMs));
        return true;
    });
    return answer;
}

AnswerJson SocialActions::GetUserRank(ActionContext& c) {
    const auto rankType = c.form.RequiredText("rank_type", 16);
    if (c.form.Failed()) return Fail<LeaderBoardResponse>(c.form.Error());
    LeaderScope scope;
    if (*rankType == "GLOBAL")
        scope = LeaderScope::Global;
    else if (*rankType == "COUNTRY")
        scope = LeaderScope::Country;
    else if (*rankType == "STATE")
        scope = LeaderScope::State;
    else
        return Fail<LeaderBoardResponse>("field rank_type must be GLOBAL, COUNTRY or STATE");

    LeaderBoardResponse response;
    ReadStore(c, [&](GameStoreReader& r) {
        const auto user = r.FindUser(c.userId);
        if (!user) return;
        // The board of the rank cache's last rebuild, with the coins of then: its order and its ranks
        // agree with each other, and all of it lags by at most the refresh interval, as ranks do.
        // Names and pictures are read now. Before the first rebuild the store sorts the users itself.
        std::vector<std::pair<UserRow, std::int64_t>> rows;
        if (const auto board = parts_.ranks.Board(scope, user->countryName, user->state)) {
            for (const auto& entry : *board)
                if (auto row = r.FindUser(entry.userId)) rows.emplace_back(std::move(*row), entry.coin);
        } else {
            for (auto& row : r.TopUsers(scope, user->countryName, user->state, kLeaderBoardSize)) {
                const auto coin = row.coin;
                rows.emplace_back(std::move(row), coin);
            }
        }
        bool listed = false;
        int rank = 0;
        std::int64_t previousCoin = -1;
        int position = 0;
        for (const auto& [row, coin] : rows) {
            ++position;
            // Coins 900, 700, 700, 500 give ranks 1, 2, 2, 4. previousCoin starts at -1 so that a
            // first row with 0 coins still takes rank 1.
            if (coin != previousCoin) rank = position;  // ties share a rank
            previousCoin = coin;
            response.leaderBoards.push_back(
                {static_cast<int>(row.id), row.nickName, row.imageId, static_cast<int>(coin), rank});
            listed = listed || row.id == user->id;
        }
        // A player below the top rows still finds their own rank, as the last row.
        if (!listed) {
            // The cache is asked first, and the store ranks the player only when the cache has no
            // rank. The coins in this row are those just read, whereas rows of the cached board
            // show the coins of its rebuild.
            const auto cached = parts_.ranks.RankOf(*user, scope);
            response.leaderBoards.push_back({static_cast<int>(user->id), user->nickName, user->imageId,
                                             static_cast<int>(user->coin),
                                             cached ? *cached : r.RankOf(*user, scope)});
        }
    });
    // Standings are by balance and change with every game; the board's week turns on Monday 00:00 UTC.
    response.nextRankingDay = TimeFormat::WithoutOffset(TimeFormat::NextUtcMonday(c.nowMs));
    return Ok(response);
}

}  // namespace Carrom::GameServer
