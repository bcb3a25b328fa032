/*
 * Produces the sync answer in two ways that must agree: Complete fills a record for the general
 * encoder, and Write joins text rendered in advance with the user's own fields. The constructor
 * renders the shared pieces first, then runs both ways on one probe and keeps the outcome in
 * fast_. From then on Write picks its path by that flag. A change to the answer therefore has to
 * be made in Complete, in Write and its helpers, and in Probe, or the fast path is lost.
 */
#include "services/gameserver/SyncAnswer.h"

#include "server/records/RecordParse.h"
#include "services/gameserver/ActionContext.h"

#include <charconv>
#include <string_view>

namespace Carrom::GameServer {

namespace {

// Appends JSON to one string the way the record encoder prints it: no blanks, keys in record order.
class JsonText {
public:
    // Holds a reference, not a copy: the string must outlive this object, and what the chained
    // calls append is in it at once.
    explicit JsonText(std::string& out) : out_(out) {}

    JsonText& Raw(std::string_view text) {
        out_.append(text);
        return *this;
    }
    // `"key":` (keys are our own ASCII names, never escaped).
    JsonText& Key(std::string_view key) {
        out_.push_back('"');
        out_.append(key);
        out_.append("\":");
        return *this;
    }
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so 24 are enough and
    // to_chars cannot run out of room. It writes no terminating zero, hence the append up to the
    // returned end.
    JsonText& Int(std::int64_t value) {
        char digits[24];
        out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        return *this;
    }
    JsonText& Bool(bool value) {
        out_.append(value ? "true" : "false");
        return *this;
    }
    JsonText& Text(const std::string& value) {
        // Plain printable ASCII is copied; anything that needs escaping or UTF-8 care goes through the
        // record encoder's own string writer, so both agree on every byte.
        for (const char c : value) {
            // Where char is signed, the bytes of a UTF-8 sequence are negative; as unsigned they
            // are 0x80 and above and meet the 0x7f test.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
                // Nothing has been appended at this point, so the encoder can write the whole
                // value, quotes included, even when the odd character comes last. With the replace
                // handler, invalid UTF-8 becomes replacement characters; the default handler would
                // throw.
                out_.append(nlohmann::ordered_json(value).dump(-1, ' ', false,
                                                               nlohmann::json::error_handler_t::replace));
                return *this;
            }
        }
        out_.push_back('"');
        out_.append(value);
        out_.push_back('"');
        return *this;
    }
    // The comma goes before each element but the first: {10, 20} gives [10,20], and an empty list
    // gives [].
    JsonText& Ints(const std::vector<int>& values) {
        out_.push_back('[');
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) out_.push_back(',');
            Int(values[i]);
        }
        out_.push_back(']');
        return *this;
    }

private:
    std::string& out_;
};

// The settings blocks and the reference text for the probe both come through here, so the pieces
// rendered in advance follow the same encoder they are compared with.
template <class Record>
std::string Encoded(const Record& record) {
    return RecordToText(record);
}

// The keys must stay in the order the encoder prints them. The constructor compares text, not
// parsed JSON, so merely swapping two lines here would turn the fast path off.
void WriteMatches(JsonText& json, const MatchesData& m) {
    json.Raw("{")
        .Key("totalmatches")
        .Int(m.totalmatches)
        .Raw(",")
        .Key("totalWonmatches")
        .Int(m.totalWonmatches);
    json.Raw(",").Key("totalLosematches").Int(m.totalLosematches).Raw("}");
}

// Writes the complete object, braces included, so the caller adds just the key before it and the
// comma after it. Strings go through Text even where they are normally plain, since a name may
// hold quotes or accents.
void WriteUserDetail(JsonText& json, const UserDetail& d) {
    json.Raw("{").Key("userId").Int(d.userId);
    json.Raw(",").Key("accessToken").Text(d.accessToken);
    json.Raw(",").Key("nickName").Text(d.nickName);
    json.Raw(",").Key("referralCode").Text(d.referralCode);
    json.Raw(",").Key("referrerId").Text(d.referrerId);
    json.Raw(",").Key("usedReferralCode").Text(d.usedReferralCode);
    json.Raw(",").Key("imageId").Int(d.imageId);
    json.Raw(",").Key("coin").Int(d.coin);
    json.Raw(",").Key("diamond").Int(d.diamond);
    json.Raw(",").Key("loginType").Text(d.loginType);
    json.Raw(",").Key("userStatus").Text(d.userStatus);
    json.Raw(",").Key("countryName").Text(d.countryName);
    json.Raw(",").Key("state").Text(d.state);
    json.Raw(",").Key("actualLevel").Int(d.actualLevel);
    json.Raw(",").Key("currentLevel").Int(d.currentLevel);
    json.Raw(",").Key("currentMaxLevel").Int(d.currentMaxLevel);
    json.Raw(",").Key("isAdFreeUser").Bool(d.isAdFreeUser);
    json.Raw(",").Key("referMsg").Text(d.referMsg);
    json.Raw(",").Key("share").Text(d.share);
    json.Raw(",").Key("shareMatch").Text(d.shareMatch);
    json.Raw(",").Key("fbFeedLink").Text(d.fbFeedLink);
    json.Raw(",").Key("matchingTimeRangeActiveForBot").Text(d.matchingTimeRangeActiveForBot);
    json.Raw(",").Key("accountStatus").Text(d.accountStatus);
    json.Raw(",").Key("isGameLogEnable").Bool(d.isGameLogEnable);
    json.Raw(",").Key("isTextChatBane").Bool(d.isTextChatBane);
    json.Raw(",").Key("botIntelligencyType").Text(d.botIntelligencyType);
    json.Raw(",").Key("matchingType").Text(d.matchingType);
    json.Raw(",").Key("rank").Int(d.rank);
    json.Raw(",").Key("strikerName").Text(d.strikerName);
    json.Raw(",").Key("isAdjustEnabled").Bool(d.isAdjustEnabled);
    json.Raw(",").Key("isTenjinEnabled").Bool(d.isTenjinEnabled);
    json.Raw("}");
}

// A probe whose every field differs from its default, so that a field the writer misses shows.
SyncUserPart Probe(const GameContent& content) {
    SyncUserPart p;
    auto& d = p.userDetail;
    d.userId = 7;
    d.accessToken = "a";
    // Quotes, a backslash and a two-byte UTF-8 letter send this value through the encoder branch
    // of Text, while plain values such as "GUEST" test the copying branch.
    d.nickName = "Probe \"one\" \\ \xc3\xa9";
    d.referralCode = "R";
    d.referrerId = "3";
    d.usedReferralCode = "U";
    d.imageId = 2;
    d.coin = 5;
    d.diamond = 1;
    d.loginType = "GUEST";
    d.userStatus = "ACTIVE";
    d.countryName = "C";
    d.state = "S";
    d.actualLevel = 2;
    d.currentLevel = 3;
    d.currentMaxLevel = 4;
    d.isAdFreeUser = true;
    d.referMsg = "m";
    d.share = "s";
    d.shareMatch = "sm";
    d.fbFeedLink = "f";
    d.matchingTimeRangeActiveForBot = "1,2";
    d.accountStatus = "ACTIVE";
    d.isGameLogEnable = true;
    d.isTextChatBane = true;
    d.botIntelligencyType = "2";
    d.matchingType = "ONLINE";
    d.rank = 9;
    d.strikerName = "Common";
    d.isAdjustEnabled = false;
    d.isTenjinEnabled = false;
    // Six different numbers, so that two exchanged counters, or the two groups exchanged, change
    // the text.
    p.matches = {{1, 2, 3}, {4, 5, 6}};
    p.spinRewardCoin = 10;
    p.spinRewardTime = 11;
    p.spinClaimKey = "free:11";
    p.spinStart = 14;
    // Two gifts rather than one, so that the comma between array elements is part of the
    // comparison.
    p.giftRewardData = {{1, 2, "G", "G:2"}, {3, 4, "H", "H:4"}};
    p.dailyRewardId = 2;
    p.dailyRewardTime = 12;
    p.dailyClaimKey = "day:1";
    // One count for each table, so the probe's numbers come from the part and not from the
    // content's own counts.
    p.tablePlayers.assign(content.onlineClubs.size(), 13);
    p.serverTime = "2024-03-04 10:00:00 +00:00";
    return p;
}

}  // namespace

SyncAnswer::SyncAnswer(const ServerSettings& settings, const GameContent& content)
    : settings_(settings), content_(content) {
    {
        std::string text;
        JsonText(text).Ints(content.spinnerSegments);
        spinnerSegments_ = std::move(text);
    }
    adsSettings_ = Encoded(settings.adsSettings);
    // Uses the compact form and the replace handler, as Text does. An indented dump would differ
    // from the encoder's text and fail the probe.
    dailyCalendar_ = nlohmann::ordered_json(content.dailyCalendar)
                         .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    appUpdateData_ = Encoded(settings.appUpdateData);
    adData_ = Encoded(settings.adData);
    // Each head ends right after the colon of "totalOnlinePlayer", as in
    // {"isDefault":true,"fee":100, and so on. Write then adds the count and the closing brace, so
    // this key has to remain the last of the object.
    for (const auto& club : content.onlineClubs) {
        std::string head;
        JsonText json(head);
        json.Raw("{").Key("isDefault").Bool(club.isDefault).Raw(",").Key("fee").Int(club.fee);
        json.Raw(",").Key("winAmounts").Ints(club.winAmounts).Raw(",").Key("clubName").Text(club.clubName);
        json.Raw(",").Key("totalOnlinePlayer");
        tableHeads_.push_back(std::move(head));
    }
    // Must be set before the probe is written. With fast_ still false, Write would take the
    // encoder path, and the comparison would set the encoder's text against itself and succeed
    // whatever the hand-written code does.
    fast_ = true;
    const auto probe = Probe(content);
    fast_ = Write(probe) == Encoded(Ok(Complete(probe)));
}

// Copies the shared settings and lists into a new record on every call, which is the work the fast
// path avoids. Write needs it for the fallback, the constructor for the probe.
SyncResponse SyncAnswer::Complete(const SyncUserPart& part) const {
    SyncResponse sync;
    sync.requestStatus.status = RequestStatusWord::OK;
    sync.requestStatus.responseCode = ResponseCode::Ok;
    sync.userDetail = part.userDetail;
    sync.matches = part.matches;
    sync.spinRewards.rewards = content_.spinnerSegments;
    sync.spinRewards.rewardCoin = part.spinRewardCoin;
    sync.spinRewards.rewardTime = part.spinRewardTime;
    sync.spinRewards.claimKey = part.spinClaimKey;
    sync.spinRewards.spinStart = part.spinStart;
    sync.adsSettings = settings_.adsSettings;
    sync.giftRewardData = part.giftRewardData;
    sync.dailyRewards.id = part.dailyRewardId;
    sync.dailyRewards.rewardTime = part.dailyRewardTime;
    sync.dailyRewards.rewards = content_.dailyCalendar;
    sync.dailyRewards.claimKey = part.dailyClaimKey;
    sync.appUpdateData = settings_.appUpdateData;
    sync.adData = settings_.adData;
    sync.onlineClubs = content_.onlineClubs;
    // Tables beyond the end of tablePlayers keep the count from the content, and surplus counts
    // are ignored. With three tables and two counts, the third table keeps its own. Write follows
    // the same rule.
    for (std::size_t i = 0; i < sync.onlineClubs.size() && i < part.tablePlayers.size(); ++i)
        sync.onlineClubs[i].totalOnlinePlayer = part.tablePlayers[i];
    sync.serverTime = part.serverTime;
    sync.presentBotAsComputer = settings_.presentBotAsComputer;
    return sync;
}

std::string SyncAnswer::Write(const SyncUserPart& part) const {
    if (!fast_) return Encoded(Ok(Complete(part)));
    std::string out;
    // Room for the shared text plus a generous user part, so the string grows once at most.
    out.reserve(spinnerSegments_.size() + adsSettings_.size() + dailyCalendar_.size() +
                appUpdateData_.size() + adData_.size() + tableHeads_.size() * 96 + 2048);
    JsonText json(out);
    // This literal stands for the request status that Ok and Complete produce. If either changes
    // its code, status, title or message, the probe no longer matches and Write uses the encoder.
    json.Raw(R"({"requestStatus":{"responseCode":"200","status":"OK","title":"","message":""},)");
    json.Key("userDetail");
    WriteUserDetail(json, part.userDetail);
    json.Raw(",").Key("matches").Raw("{").Key("computer");
    WriteMatches(json, part.matches.computer);
    json.Raw(",").Key("online");
    WriteMatches(json, part.matches.online);
    // The first brace closes "matches". From here on, the text that opens a section also closes
    // the one before it, so moving a section means moving its braces too.
    json.Raw("},").Key("spinRewards").Raw("{").Key("rewards").Raw(spinnerSegments_);
    json.Raw(",")
        .Key("rewardCoin")
        .Int(part.spinRewardCoin)
        .Raw(",")
        .Key("rewardTime")
        .Int(part.spinRewardTime);
    json.Raw(",").Key("claimKey").Text(part.spinClaimKey).Raw(",").Key("spinStart").Int(part.spinStart);
    json.Raw("},").Key("adsSettings").Raw(adsSettings_);
    json.Raw(",").Key("giftRewardData").Raw("[");
    for (std::size_t i = 0; i < part.giftRewardData.size(); ++i) {
        const auto& gift = part.giftRewardData[i];
        if (i) json.Raw(",");
        json.Raw("{").Key("rewardCoin").Int(gift.rewardCoin).Raw(",").Key("rewardTime").Int(gift.rewardTime);
        json.Raw(",").Key("rewardType").Text(gift.rewardType);
        json.Raw(",").Key("claimKey").Text(gift.claimKey).Raw("}");
    }
    json.Raw("],").Key("dailyRewards").Raw("{").Key("id").Int(part.dailyRewardId);
    json.Raw(",").Key("rewardTime").Int(part.dailyRewardTime).Raw(",").Key("rewards").Raw(dailyCalendar_);
    json.Raw(",").Key("claimKey").Text(part.dailyClaimKey);
    json.Raw("},").Key("appUpdateData").Raw(appUpdateData_);
    json.Raw(",").Key("adData").Raw(adData_);
    json.Raw(",").Key("onlineClubs").Raw("[");
    // There is one head for each table of the content, in the same order, so i is a valid index
    // into onlineClubs as well. This holds because the content does not change after construction.
    for (std::size_t i = 0; i < tableHeads_.size(); ++i) {
        if (i) json.Raw(",");
        const int players =
            i < part.tablePlayers.size() ? part.tablePlayers[i] : content_.onlineClubs[i].totalOnlinePlayer;
        json.Raw(tableHeads_[i]).Int(players).Raw("}");
    }
    json.Raw("],").Key("serverTime").Text(part.serverTime);
    // The last brace closes the object opened by the literal at the top.
    json.Raw(",").Key("presentBotAsComputer").Raw(settings_.presentBotAsComputer ? "true" : "false").Raw("}");
    return out;
}

}  // namespace Carrom::GameServer
