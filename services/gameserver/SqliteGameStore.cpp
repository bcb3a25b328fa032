#include "services/gameserver/SqliteGameStore.h"

#include "services/gameserver/FiberPool.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

// Sections: schema migrations; connection and statement cache; the session (every query); the store.

namespace Carrom::GameServer {

using engine::SqliteDatabase;

namespace {

// ---- Schema migrations ----
// Append only: a released migration is never edited, a change is a new entry. Each runs in its own
// transaction together with its row in schema_migrations.
const char* const kMigrations[] = {
    // 1: accounts, tokens, the coin ledger
    R"SQL(
CREATE TABLE users(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_type TEXT NOT NULL, login_type TEXT NOT NULL, social_login_id TEXT NOT NULL DEFAULT '',
  nick_name TEXT NOT NULL, image_id INTEGER NOT NULL DEFAULT 0,
  country_name TEXT NOT NULL DEFAULT 'World', state TEXT NOT NULL DEFAULT '',
  referral_code TEXT NOT NULL UNIQUE, used_referral_code TEXT NOT NULL DEFAULT '',
  referrer_id INTEGER NOT NULL DEFAULT 0,
  coin INTEGER NOT NULL DEFAULT 0 CHECK (coin >= 0),
  actual_level INTEGER NOT NULL DEFAULT 1, experience INTEGER NOT NULL DEFAULT 0,
  is_ad_free INTEGER NOT NULL DEFAULT 0, striker_id INTEGER NOT NULL DEFAULT 1,
  bot_intelligency INTEGER NOT NULL DEFAULT 0,
  device_id TEXT NOT NULL DEFAULT '', device_info TEXT NOT NULL DEFAULT '',
  android_version TEXT NOT NULL DEFAULT '', ios_version TEXT NOT NULL DEFAULT '',
  android_token TEXT NOT NULL DEFAULT '', ios_token TEXT NOT NULL DEFAULT '',
  app_instance_id TEXT NOT NULL DEFAULT '', install_referrer TEXT NOT NULL DEFAULT '',
  created_ms INTEGER NOT NULL, last_seen_ms INTEGER NOT NULL,
  computer_total INTEGER NOT NULL DEFAULT 0, computer_won INTEGER NOT NULL DEFAULT 0,
  computer_lost INTEGER NOT NULL DEFAULT 0, online_total INTEGER NOT NULL DEFAULT 0,
  online_won INTEGER NOT NULL DEFAULT 0, online_lost INTEGER NOT NULL DEFAULT 0,
  local_total INTEGER NOT NULL DEFAULT 0,
  daily_day_id INTEGER NOT NULL DEFAULT 1, daily_reward_ms INTEGER NOT NULL DEFAULT 0,
  spin_reward_ms INTEGER NOT NULL DEFAULT 0, spin_extra_left INTEGER NOT NULL DEFAULT 0,
  spin_last_coin INTEGER NOT NULL DEFAULT 0,
  gift0_ms INTEGER NOT NULL DEFAULT 0, gift1_ms INTEGER NOT NULL DEFAULT 0,
  gift2_ms INTEGER NOT NULL DEFAULT 0, gift3_ms INTEGER NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX users_social ON users(login_type, social_login_id) WHERE social_login_id <> '';
CREATE INDEX users_coin ON users(coin, id);
CREATE INDEX users_country_coin ON users(country_name, coin, id);
CREATE INDEX users_state_coin ON users(country_name, state, coin, id);
CREATE INDEX users_last_seen ON users(last_seen_ms);
CREATE TABLE access_tokens(
  token_hash BLOB PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id),
  created_ms INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX access_tokens_user ON access_tokens(user_id, created_ms);
CREATE TABLE coin_ledger(
  id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL REFERENCES users(id),
  delta INTEGER NOT NULL, balance_after INTEGER NOT NULL CHECK (balance_after >= 0),
  source TEXT NOT NULL, reference TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE UNIQUE INDEX coin_ledger_once ON coin_ledger(user_id, source, reference) WHERE reference <> '';
CREATE INDEX coin_ledger_user ON coin_ledger(user_id, id);
CREATE TRIGGER coin_ledger_no_update BEFORE UPDATE ON coin_ledger
  BEGIN SELECT RAISE(ABORT, 'the coin ledger is append-only'); END;
CREATE TRIGGER coin_ledger_no_delete BEFORE DELETE ON coin_ledger
  BEGIN SELECT RAISE(ABORT, 'the coin ledger is append-only'); END;
)SQL",
    // 2: store, trick shots, friends, promotions
    R"SQL(
CREATE TABLE owned_strikers(
  user_id INTEGER NOT NULL REFERENCES users(id), striker_id INTEGER NOT NULL, acquired_ms INTEGER NOT NULL,
  PRIMARY KEY(user_id, striker_id)) WITHOUT ROWID;
CREATE TABLE trick_shot_progress(
  user_id INTEGER NOT NULL REFERENCES users(id), level_id INTEGER NOT NULL,
  stars INTEGER NOT NULL CHECK (stars BETWEEN 0 AND 3), updated_ms INTEGER NOT NULL,
  PRIMARY KEY(user_id, level_id)) WITHOUT ROWID;
CREATE TABLE friendships(
  user_low INTEGER NOT NULL REFERENCES users(id), user_high INTEGER NOT NULL REFERENCES users(id),
  status TEXT NOT NULL, requester_id INTEGER NOT NULL, created_ms INTEGER NOT NULL,
  PRIMARY KEY(user_low, user_high), CHECK (user_low < user_high)) WITHOUT ROWID;
CREATE INDEX friendships_high ON friendships(user_high);
CREATE TABLE promotions(
  id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL REFERENCES users(id),
  referral_code TEXT NOT NULL, title TEXT NOT NULL, message TEXT NOT NULL, coin INTEGER NOT NULL,
  created_ms INTEGER NOT NULL, claimed_ms INTEGER NOT NULL DEFAULT 0);
CREATE INDEX promotions_user ON promotions(user_id, claimed_ms);
)SQL",
    // 3: matches, private rooms, reports from the devices
    R"SQL(
CREATE TABLE matches(
  id INTEGER PRIMARY KEY AUTOINCREMENT, room_id TEXT NOT NULL, match_type TEXT NOT NULL,
  game_style INTEGER NOT NULL, entry_fee INTEGER NOT NULL, prize TEXT NOT NULL,
  status TEXT NOT NULL, is_bot_match INTEGER NOT NULL, snapshot TEXT NOT NULL DEFAULT '',
  created_ms INTEGER NOT NULL, last_activity_ms INTEGER NOT NULL, settled_ms INTEGER NOT NULL DEFAULT 0);
CREATE INDEX matches_room ON matches(room_id, id);
CREATE TABLE match_players(
  match_id INTEGER NOT NULL REFERENCES matches(id), user_id INTEGER NOT NULL REFERENCES users(id),
  seat INTEGER NOT NULL, fee_paid INTEGER NOT NULL, result TEXT NOT NULL DEFAULT '',
  win_bonus_claimed INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(match_id, user_id)) WITHOUT ROWID;
CREATE INDEX match_players_user ON match_players(user_id, match_id);
CREATE TABLE private_rooms(
  code TEXT PRIMARY KEY, creator_id INTEGER NOT NULL REFERENCES users(id), entry_fee INTEGER NOT NULL,
  game_style INTEGER NOT NULL, created_ms INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE app_visits(
  id INTEGER PRIMARY KEY, device_id TEXT NOT NULL, app_instance_id TEXT NOT NULL,
  install_referrer TEXT NOT NULL, platform TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE ad_impressions(
  user_id INTEGER NOT NULL REFERENCES users(id), impression_request_id TEXT NOT NULL,
  record_json TEXT NOT NULL, created_ms INTEGER NOT NULL,
  PRIMARY KEY(user_id, impression_request_id)) WITHOUT ROWID;
CREATE TABLE ad_clicks(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), ad_id TEXT NOT NULL,
  ad_type TEXT NOT NULL, ad_network_type TEXT NOT NULL, date TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE notification_outbox(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), payload_json TEXT NOT NULL,
  created_ms INTEGER NOT NULL, sent_ms INTEGER NOT NULL DEFAULT 0);
)SQL",
    // 4: tokens issued within one millisecond still have an order, so pruning keeps the newest
    R"SQL(
ALTER TABLE access_tokens ADD COLUMN issue_seq INTEGER NOT NULL DEFAULT 0;
DROP INDEX access_tokens_user;
CREATE INDEX access_tokens_user ON access_tokens(user_id, issue_seq);
)SQL",
    // 5: tokens know their device and expire when idle; offline reports are paced; referrals wait for
    // a finished match; bot matches carry the server's seed
    R"SQL(
ALTER TABLE access_tokens ADD COLUMN device_id TEXT NOT NULL DEFAULT '';
ALTER TABLE access_tokens ADD COLUMN last_used_ms INTEGER NOT NULL DEFAULT 0;
UPDATE access_tokens SET last_used_ms = created_ms;
ALTER TABLE users ADD COLUMN offline_report_ms INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN referral_rewarded INTEGER NOT NULL DEFAULT 0;
UPDATE users SET referral_rewarded = 1 WHERE referrer_id <> 0;
ALTER TABLE matches ADD COLUMN bot_seed INTEGER NOT NULL DEFAULT 0;
CREATE INDEX matches_active ON matches(created_ms) WHERE status = 'ACTIVE';
CREATE INDEX promotions_referral ON promotions(user_id, created_ms) WHERE referral_code <> '';
CREATE INDEX users_bots ON users(id) WHERE user_type = 'BOT_USER';
)SQL",
    // 6: each device's result report is kept, so a second report that disagrees is on record
    R"SQL(
ALTER TABLE match_players ADD COLUMN reported_winner INTEGER NOT NULL DEFAULT 0;
)SQL",
    // 7: house ads served and the rewarded views they issued, analytics batches and crash reports
    R"SQL(
CREATE TABLE house_ad_serves(
  creative_id TEXT NOT NULL, placement TEXT NOT NULL, served INTEGER NOT NULL, last_ms INTEGER NOT NULL,
  PRIMARY KEY(creative_id, placement)) WITHOUT ROWID;
CREATE TABLE ad_views(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), creative_id TEXT NOT NULL,
  issued_ms INTEGER NOT NULL, completed_ms INTEGER NOT NULL DEFAULT 0, claimed_ms INTEGER NOT NULL DEFAULT 0);
CREATE TABLE analytics_events(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), name TEXT NOT NULL,
  parameters_json TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE crash_reports(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), report TEXT NOT NULL,
  created_ms INTEGER NOT NULL);
CREATE INDEX notification_outbox_pending ON notification_outbox(user_id, id) WHERE sent_ms = 0;
)SQL",
    // 8: the balance in a narrow table of its own. A coin change rewrote the whole user row and moved
    // it in three coin indexes; now it rewrites one short row, and the leaderboards come from the
    // server's rank cache. Every balance is carried over as it was.
    R"SQL(
CREATE TABLE balances(
  user_id INTEGER PRIMARY KEY REFERENCES users(id), coin INTEGER NOT NULL CHECK (coin >= 0));
INSERT INTO balances(user_id, coin) SELECT id, coin FROM users;
DROP INDEX users_coin;
DROP INDEX users_country_coin;
DROP INDEX users_state_coin;
ALTER TABLE users DROP COLUMN coin;
)SQL",
    // 9: no index of the ledger by user and id. Only a user's whole ledger, listed in order, used
    // it (the tests' and an audit's question, answered as well by one pass over the table), and it
    // cost every coin change a write at a random place: a tenth of the writer's time when 2,000
    // players paid fees at once. The unique index of references, which the coin change needs, stays.
    R"SQL(
DROP INDEX coin_ledger_user;
)SQL",
    // 10: the ledger's unique index of references keyed by the reference first. Keyed by user, each
    // coin change wrote at a random place in it; most references name a match, a day or a ticket
    // that only grows, so keyed by reference a fee or a prize lands beside the rows just written.
    // The same rows are unique as before.
    R"SQL(
DROP INDEX coin_ledger_once;
CREATE UNIQUE INDEX coin_ledger_once ON coin_ledger(reference, source, user_id) WHERE reference <> '';
)SQL",
    // 11: the seats by user only where a win waits for its bonus claim, the one question asked of
    // them by user. Every seat of a new match went in at a random place in the index before; now a
    // seat enters it when its player wins, and leaves it when the bonus is claimed.
    R"SQL(
DROP INDEX match_players_user;
CREATE INDEX match_players_unclaimed_wins ON match_players(user_id, match_id)
  WHERE result = 'WIN' AND win_bonus_claimed = 0;
)SQL",
};

constexpr const char* kUserColumns =
    "id, user_type, login_type, social_login_id, nick_name, image_id, country_name, state, referral_code, "
    "used_referral_code, referrer_id, coin, actual_level, experience, is_ad_free, striker_id, "
    "bot_intelligency, "
    "device_id, device_info, android_version, ios_version, android_token, ios_token, app_instance_id, "
    "install_referrer, created_ms, last_seen_ms, computer_total, computer_won, computer_lost, online_total, "
    "online_won, online_lost, local_total, daily_day_id, daily_reward_ms, spin_reward_ms, spin_extra_left, "
    "spin_last_coin, gift0_ms, gift1_ms, gift2_ms, gift3_ms, offline_report_ms, referral_rewarded";
// The user columns above are read from here: the balance lives in a table of its own, and no other
// column name of the two tables clashes.
constexpr const char* kUsersWithBalance = " FROM users JOIN balances ON balances.user_id = users.id";

struct StoreFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Check(const engine::StorageStatus& status) {
    if (!status) throw StoreFailure(status.Error().message);
}

// How long a statement waits for a lock another process holds on the file.
constexpr std::chrono::milliseconds kWriteLockWait{10000};

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// ---- Connection and statement cache ----

struct SqliteGameStore::Connection {
    explicit Connection(SqliteDatabase database) : db(std::move(database)) {}

    // The cached statement for this SQL text (keyed by the literal's address), reset and unbound.
    SqliteDatabase::Statement& Query(const char* sql) {
        auto it = cache.find(sql);
        if (it == cache.end()) {
            auto prepared = db.Prepare(sql);
            if (!prepared) throw StoreFailure(prepared.Error().message);
            it = cache.emplace(sql, std::move(prepared.Value())).first;
        } else {
            Check(it->second.Reset());
            Check(it->second.ClearBindings());
        }
        used.push_back(&it->second);
        return it->second;
    }

    // A statement left mid-result would pin its read snapshot (and hold back WAL checkpoints) while
    // the connection sits idle, so every use of the connection ends with this. Only the statements
    // used since the last call: resetting the whole cache after every write took a lock per
    // statement, dozens of them, on the writer.
    void ResetAll() {
        for (auto* statement : used) (void)statement->Reset();
        used.clear();
    }

    SqliteDatabase db;
    std::unordered_map<const char*, SqliteDatabase::Statement> cache;  // nodes: the addresses stay
    std::vector<SqliteDatabase::Statement*> used;                      // since the last ResetAll
};

namespace {

using Statement = SqliteDatabase::Statement;

void BindAll(Statement&, int) {}
template <class First, class... Rest>
void BindAll(Statement& st, int index, const First& first, const Rest&... rest) {
    if constexpr (std::is_same_v<First, bool>)
        Check(st.Bind(index, static_cast<std::int64_t>(first ? 1 : 0)));
    else if constexpr (std::is_integral_v<First>)
        Check(st.Bind(index, static_cast<std::int64_t>(first)));
    else
        Check(st.Bind(index, std::string_view(first)));
    BindAll(st, index + 1, rest...);
}

bool Step(Statement& st) {
    auto step = st.Step();
    if (!step) throw StoreFailure(step.Error().message);
    return step.Value();
}

UserRow ReadUser(const Statement& st) {
    UserRow u;
    int c = 0;
    u.id = st.ColumnInt64(c++);
    u.userType = st.ColumnText(c++);
    u.loginType = st.ColumnText(c++);
    u.socialLoginId = st.ColumnText(c++);
    u.nickName = st.ColumnText(c++);
    u.imageId = st.ColumnInt(c++);
    u.countryName = st.ColumnText(c++);
    u.state = st.ColumnText(c++);
    u.referralCode = st.ColumnText(c++);
    u.usedReferralCode = st.ColumnText(c++);
    u.referrerId = st.ColumnInt64(c++);
    u.coin = st.ColumnInt64(c++);
    u.actualLevel = st.ColumnInt(c++);
    u.experience = st.ColumnInt(c++);
    u.isAdFree = st.ColumnInt(c++) != 0;
    u.strikerId = st.ColumnInt(c++);
    u.botIntelligencyType = st.ColumnInt(c++);
    u.deviceId = st.ColumnText(c++);
    u.deviceInfo = st.ColumnText(c++);
    u.androidVersion = st.ColumnText(c++);
    u.iosVersion = st.ColumnText(c++);
    u.androidToken = st.ColumnText(c++);
    u.iosToken = st.ColumnText(c++);
    u.appInstanceId = st.ColumnText(c++);
    u.installReferrer = st.ColumnText(c++);
    u.createdMs = st.ColumnInt64(c++);
    u.lastSeenMs = st.ColumnInt64(c++);
    u.computer = {st.ColumnInt(c), st.ColumnInt(c + 1), st.ColumnInt(c + 2)};
    c += 3;
    u.online = {st.ColumnInt(c), st.ColumnInt(c + 1), st.ColumnInt(c + 2)};
    c += 3;
    u.localMatches = st.ColumnInt(c++);
    u.dailyDayId = st.ColumnInt(c++);
    u.dailyRewardMs = st.ColumnInt64(c++);
    u.spinRewardMs = st.ColumnInt64(c++);
    u.spinExtraLeft = st.ColumnInt(c++);
    u.spinLastCoin = st.ColumnInt(c++);
    for (auto& gift : u.giftRewardMs) gift = st.ColumnInt64(c++);
    u.offlineReportMs = st.ColumnInt64(c++);
    u.referralRewarded = st.ColumnInt(c++) != 0;
    return u;
}

// Binds every column but id and coin, from parameter 1 on, in kUserColumns order.
void BindUserColumns(Statement& st, const UserRow& u) {
    BindAll(st, 1, u.userType, u.loginType, u.socialLoginId, u.nickName, u.imageId, u.countryName, u.state,
            u.referralCode, u.usedReferralCode, u.referrerId, u.actualLevel, u.experience, u.isAdFree,
            u.strikerId, u.botIntelligencyType, u.deviceId, u.deviceInfo, u.androidVersion, u.iosVersion,
            u.androidToken, u.iosToken, u.appInstanceId, u.installReferrer, u.createdMs, u.lastSeenMs,
            u.computer.totalmatches, u.computer.totalWonmatches, u.computer.totalLosematches,
            u.online.totalmatches, u.online.totalWonmatches, u.online.totalLosematches, u.localMatches,
            u.dailyDayId, u.dailyRewardMs, u.spinRewardMs, u.spinExtraLeft, u.spinLastCoin, u.giftRewardMs[0],
            u.giftRewardMs[1], u.giftRewardMs[2], u.giftRewardMs[3], u.offlineReportMs, u.referralRewarded);
}

constexpr int kUserBoundColumns = 43;

std::string PrizeText(const std::vector<int>& prize) {
    return nlohmann::json(prize).dump();
}

std::vector<int> PrizeFromText(const std::string& text) {
    auto document = nlohmann::json::parse(text, nullptr, false);
    std::vector<int> prize;
    if (document.is_array())
        for (const auto& value : document)
            if (value.is_number_integer()) prize.push_back(value.get<int>());
    return prize;
}

MatchRow ReadMatch(const Statement& st) {
    MatchRow m;
    m.id = st.ColumnInt64(0);
    m.roomId = st.ColumnText(1);
    m.matchType = st.ColumnText(2);
    m.gameStyle = st.ColumnInt(3);
    m.entryFee = st.ColumnInt(4);
    m.prize = PrizeFromText(st.ColumnText(5));
    m.status = st.ColumnText(6);
    m.isBotMatch = st.ColumnInt(7) != 0;
    m.snapshot = st.ColumnText(8);
    m.createdMs = st.ColumnInt64(9);
    m.lastActivityMs = st.ColumnInt64(10);
    m.settledMs = st.ColumnInt64(11);
    m.botSeed = st.ColumnInt64(12);
    return m;
}

constexpr const char* kMatchColumns =
    "id, room_id, match_type, game_style, entry_fee, prize, status, is_bot_match, snapshot, created_ms, "
    "last_activity_ms, settled_ms, bot_seed";

std::string Sql(const std::string& text) {
    return text;
}

// ---- The session ----

class SqliteSession final : public GameStoreWriter {
public:
    explicit SqliteSession(SqliteGameStore::Connection& connection) : c_(connection) {}

    std::optional<UserRow> FindUser(std::int64_t id) override {
        static const std::string sql = Sql("SELECT ") + kUserColumns + kUsersWithBalance + " WHERE id = ?1";
        auto& st = c_.Query(sql.c_str());
        BindAll(st, 1, id);
        if (!Step(st)) return std::nullopt;
        return ReadUser(st);
    }

    std::optional<TokenRow> FindToken(const std::string& tokenHash) override {
        auto& st =
            c_.Query("SELECT user_id, device_id, last_used_ms FROM access_tokens WHERE token_hash = ?1");
        Check(st.BindBlob(1, tokenHash));
        if (!Step(st)) return std::nullopt;
        return TokenRow{st.ColumnInt64(0), st.ColumnText(1), st.ColumnInt64(2)};
    }

    std::optional<UserRow> FindUserBySocialId(const std::string& loginType,
                                              const std::string& socialId) override {
        static const std::string sql =
            Sql("SELECT ") + kUserColumns + kUsersWithBalance +
            " WHERE login_type = ?1 AND social_login_id = ?2 AND social_login_id <> ''";
        auto& st = c_.Query(sql.c_str());
        BindAll(st, 1, loginType, socialId);
        if (!Step(st)) return std::nullopt;
        return ReadUser(st);
    }

    std::optional<UserRow> FindUserByReferralCode(const std::string& code) override {
        static const std::string sql =
            Sql("SELECT ") + kUserColumns + kUsersWithBalance + " WHERE referral_code = ?1";
        auto& st = c_.Query(sql.c_str());
        BindAll(st, 1, code);
        if (!Step(st)) return std::nullopt;
        return ReadUser(st);
    }

    std::vector<std::int64_t> FindUserIdsBySocialIds(const std::vector<std::string>& socialIds) override {
        std::vector<std::int64_t> ids;
        auto& st = c_.Query(
            "SELECT id FROM users WHERE login_type = 'FB_LOGIN' AND social_login_id = ?1 AND social_login_id "
            "<> ''");
        for (const auto& socialId : socialIds) {
            if (socialId.empty()) continue;
            Check(st.Reset());
            BindAll(st, 1, socialId);
            if (Step(st)) ids.push_back(st.ColumnInt64(0));
        }
        return ids;
    }

    // The queries on partial indexes repeat the index's condition: SQLite uses a partial index only
    // where the query itself implies its WHERE, and a bound parameter implies nothing.
    std::vector<std::int64_t> BotUserIds() override {
        auto& st = c_.Query("SELECT id FROM users WHERE user_type = 'BOT_USER' ORDER BY id");
        std::vector<std::int64_t> ids;
        while (Step(st)) ids.push_back(st.ColumnInt64(0));
        return ids;
    }

    int CountUsersSeenSince(std::int64_t sinceMs) override {
        auto& st =
            c_.Query("SELECT COUNT(*) FROM users WHERE last_seen_ms >= ?1 AND user_type <> 'BOT_USER'");
        BindAll(st, 1, sinceMs);
        Step(st);
        return st.ColumnInt(0);
    }

    int CountReferralRewardsSince(std::int64_t referrerId, const std::string& referralCode,
                                  std::int64_t sinceMs) override {
        auto& st = c_.Query(
            "SELECT COUNT(*) FROM promotions WHERE user_id = ?1 AND created_ms >= ?2 AND referral_code = ?3");
        BindAll(st, 1, referrerId, sinceMs, referralCode);
        Step(st);
        return st.ColumnInt(0);
    }

    std::vector<LedgerRow> Ledger(std::int64_t userId) override {
        auto& st = c_.Query(
            "SELECT id, user_id, delta, balance_after, source, reference, created_ms FROM coin_ledger "
            "WHERE user_id = ?1 ORDER BY id");
        BindAll(st, 1, userId);
        std::vector<LedgerRow> rows;
        while (Step(st))
            rows.push_back({st.ColumnInt64(0), st.ColumnInt64(1), st.ColumnInt64(2), st.ColumnInt64(3),
                            st.ColumnText(4), st.ColumnText(5), st.ColumnInt64(6)});
        return rows;
    }

    bool HasLedgerEntry(std::int64_t userId, const std::string& source,
                        const std::string& reference) override {
        auto& st = c_.Query(
            "SELECT 1 FROM coin_ledger WHERE user_id = ?1 AND source = ?2 AND reference = ?3 AND reference "
            "<> ''");
        BindAll(st, 1, userId, source, reference);
        return Step(st);
    }

    // Counts and top lists without a coin index: they scan every balance. The server answers both
    // from its RankCache; these are for a store without one (and before its first rebuild).
    int RankOf(const UserRow& user, LeaderScope scope) override {
        Statement* st = nullptr;
        switch (scope) {
            case LeaderScope::Global:
                st = &c_.Query("SELECT COUNT(*) FROM balances WHERE coin > ?1");
                BindAll(*st, 1, user.coin);
                break;
            case LeaderScope::Country:
                st = &c_.Query(
                    "SELECT COUNT(*) FROM users JOIN balances ON balances.user_id = users.id "
                    "WHERE country_name = ?2 AND coin > ?1");
                BindAll(*st, 1, user.coin, user.countryName);
                break;
            case LeaderScope::State:
                st = &c_.Query(
                    "SELECT COUNT(*) FROM users JOIN balances ON balances.user_id = users.id "
                    "WHERE country_name = ?2 AND state = ?3 AND coin > ?1");
                BindAll(*st, 1, user.coin, user.countryName, user.state);
                break;
        }
        Step(*st);
        return st->ColumnInt(0) + 1;
    }

    void ForEachBalance(const std::function<void(std::int64_t, std::int64_t, const std::string&,
                                                 const std::string&)>& fn) override {
        auto& st = c_.Query(
            "SELECT id, coin, country_name, state FROM users JOIN balances ON balances.user_id = users.id");
        while (Step(st)) fn(st.ColumnInt64(0), st.ColumnInt64(1), st.ColumnText(2), st.ColumnText(3));
    }

    std::vector<UserRow> TopUsers(LeaderScope scope, const std::string& country, const std::string& state,
                                  int limit) override {
        static const std::string global =
            Sql("SELECT ") + kUserColumns + kUsersWithBalance + " ORDER BY coin DESC, id LIMIT ?1";
        static const std::string byCountry = Sql("SELECT ") + kUserColumns + kUsersWithBalance +
                                             " WHERE country_name = ?2 ORDER BY coin DESC, id LIMIT ?1";
        static const std::string byState = Sql("SELECT ") + kUserColumns + kUsersWithBalance +
                                           " WHERE country_name = ?2 AND state = ?3 "
                                           "ORDER BY coin DESC, id LIMIT ?1";
        Statement* st = nullptr;
        switch (scope) {
            case LeaderScope::Global:
                st = &c_.Query(global.c_str());
                BindAll(*st, 1, limit);
                break;
            case LeaderScope::Country:
                st = &c_.Query(byCountry.c_str());
                BindAll(*st, 1, limit, country);
                break;
            case LeaderScope::State:
                st = &c_.Query(byState.c_str());
                BindAll(*st, 1, limit, country, state);
                break;
        }
        std::vector<UserRow> users;
        while (Step(*st)) users.push_back(ReadUser(*st));
        return users;
    }

    std::set<int> OwnedStrikers(std::int64_t userId) override {
        auto& st = c_.Query("SELECT striker_id FROM owned_strikers WHERE user_id = ?1");
        BindAll(st, 1, userId);
        std::set<int> owned;
        while (Step(st)) owned.insert(st.ColumnInt(0));
        return owned;
    }

    std::map<int, int> TrickShotStars(std::int64_t userId) override {
        auto& st = c_.Query("SELECT level_id, stars FROM trick_shot_progress WHERE user_id = ?1");
        BindAll(st, 1, userId);
        std::map<int, int> stars;
        while (Step(st)) stars[st.ColumnInt(0)] = st.ColumnInt(1);
        return stars;
    }

    std::vector<FriendshipRow> Friendships(std::int64_t userId) override {
        auto& st = c_.Query(
            "SELECT CASE WHEN user_low = ?1 THEN user_high ELSE user_low END, status, requester_id, "
            "created_ms "
            "FROM friendships WHERE user_low = ?1 OR user_high = ?1 ORDER BY created_ms DESC");
        BindAll(st, 1, userId);
        std::vector<FriendshipRow> rows;
        while (Step(st))
            rows.push_back({st.ColumnInt64(0), st.ColumnText(1), st.ColumnInt64(2), st.ColumnInt64(3)});
        return rows;
    }

    std::optional<FriendshipRow> FindFriendship(std::int64_t userId, std::int64_t otherId) override {
        auto& st = c_.Query(
            "SELECT status, requester_id, created_ms FROM friendships WHERE user_low = ?1 AND user_high = "
            "?2");
        BindAll(st, 1, std::min(userId, otherId), std::max(userId, otherId));
        if (!Step(st)) return std::nullopt;
        return FriendshipRow{otherId, st.ColumnText(0), st.ColumnInt64(1), st.ColumnInt64(2)};
    }

    std::vector<PromotionRow> OpenPromotions(std::int64_t userId) override {
        auto& st = c_.Query(
            "SELECT id, user_id, referral_code, title, message, coin, created_ms, claimed_ms FROM promotions "
            "WHERE user_id = ?1 AND claimed_ms = 0 ORDER BY id");
        BindAll(st, 1, userId);
        std::vector<PromotionRow> rows;
        while (Step(st)) rows.push_back(ReadPromotion(st));
        return rows;
    }

    std::optional<PromotionRow> FindPromotion(std::int64_t id) override {
        auto& st = c_.Query(
            "SELECT id, user_id, referral_code, title, message, coin, created_ms, claimed_ms FROM promotions "
            "WHERE id = ?1");
        BindAll(st, 1, id);
        if (!Step(st)) return std::nullopt;
        return ReadPromotion(st);
    }

    std::optional<MatchRow> FindMatch(std::int64_t id) override {
        static const std::string sql = Sql("SELECT ") + kMatchColumns + " FROM matches WHERE id = ?1";
        auto& st = c_.Query(sql.c_str());
        BindAll(st, 1, id);
        if (!Step(st)) return std::nullopt;
        return ReadMatch(st);
    }

    std::optional<MatchRow> FindLatestMatchInRoom(const std::string& roomId) override {
        static const std::string sql =
            Sql("SELECT ") + kMatchColumns + " FROM matches WHERE room_id = ?1 ORDER BY id DESC LIMIT 1";
        auto& st = c_.Query(sql.c_str());
        BindAll(st, 1, roomId);
        if (!Step(st)) return std::nullopt;
        return ReadMatch(st);
    }

    std::vector<MatchPlayerRow> MatchPlayers(std::int64_t matchId) override {
        auto& st = c_.Query(
            "SELECT match_id, user_id, seat, fee_paid, result, win_bonus_claimed, reported_winner FROM "
            "match_players WHERE match_id = ?1 ORDER BY seat");
        BindAll(st, 1, matchId);
        std::vector<MatchPlayerRow> rows;
        while (Step(st))
            rows.push_back({st.ColumnInt64(0), st.ColumnInt64(1), st.ColumnInt(2), st.ColumnInt(3) != 0,
                            st.ColumnText(4), st.ColumnInt(5) != 0, st.ColumnInt64(6)});
        return rows;
    }

    std::vector<MatchRow> UnclaimedWins(std::int64_t userId, std::int64_t sinceMs) override {
        static const std::string sql =
            "SELECT m.id, m.room_id, m.match_type, m.game_style, m.entry_fee, m.prize, m.status, "
            "m.is_bot_match, "
            "m.snapshot, m.created_ms, m.last_activity_ms, m.settled_ms, m.bot_seed FROM matches m "
            "JOIN match_players p ON p.match_id = m.id "
            "WHERE p.user_id = ?1 AND p.result = 'WIN' AND p.win_bonus_claimed = 0 AND m.settled_ms >= ?2 "
            "ORDER BY m.settled_ms DESC, m.id DESC";
        auto& st = c_.Query(sql.c_str());
        BindAll(st, 1, userId, sinceMs);
        std::vector<MatchRow> rows;
        while (Step(st)) rows.push_back(ReadMatch(st));
        return rows;
    }

    std::optional<PrivateRoomRow> FindPrivateRoom(const std::string& code) override {
        auto& st = c_.Query(
            "SELECT code, creator_id, entry_fee, game_style, created_ms FROM private_rooms WHERE code = ?1");
        BindAll(st, 1, code);
        if (!Step(st)) return std::nullopt;
        return PrivateRoomRow{st.ColumnText(0), st.ColumnInt64(1), st.ColumnInt(2), st.ColumnInt(3),
                              st.ColumnInt64(4)};
    }

    std::optional<AdViewRow> FindAdView(std::int64_t id) override {
        auto& st = c_.Query(
            "SELECT id, user_id, creative_id, issued_ms, completed_ms, claimed_ms FROM ad_views WHERE id = "
            "?1");
        BindAll(st, 1, id);
        if (!Step(st)) return std::nullopt;
        return AdViewRow{st.ColumnInt64(0), st.ColumnInt64(1), st.ColumnText(2),
                         st.ColumnInt64(3), st.ColumnInt64(4), st.ColumnInt64(5)};
    }

    std::vector<NotificationRow> UndeliveredNotifications(std::int64_t userId, int limit) override {
        auto& st = c_.Query(
            "SELECT id, payload_json, created_ms FROM notification_outbox WHERE user_id = ?1 AND sent_ms = 0 "
            "ORDER BY id LIMIT ?2");
        BindAll(st, 1, userId, limit);
        std::vector<NotificationRow> rows;
        while (Step(st)) rows.push_back({st.ColumnInt64(0), st.ColumnText(1), st.ColumnInt64(2)});
        return rows;
    }

    // ---- changes ----

    std::int64_t InsertUser(const UserRow& user) override {
        static const std::string sql = [] {
            std::string columns = kUserColumns;
            columns = columns.substr(columns.find(',') + 2);  // without id
            const auto coin = columns.find("coin, ");
            columns.erase(coin, 6);
            std::string text = "INSERT INTO users(" + columns + ") VALUES (";
            for (int i = 1; i <= kUserBoundColumns; ++i) text += (i > 1 ? ", ?" : "?") + std::to_string(i);
            return text + ")";
        }();
        auto& st = c_.Query(sql.c_str());
        BindUserColumns(st, user);
        Step(st);
        const auto id = c_.db.LastInsertRowId();
        // Every user has a balance row from the start; only ChangeCoins moves it from zero.
        auto& balance = c_.Query("INSERT INTO balances(user_id, coin) VALUES (?1, 0)");
        BindAll(balance, 1, id);
        Step(balance);
        return id;
    }

    void UpdateUser(const UserRow& user) override {
        static const std::string sql = [] {
            std::string columns = kUserColumns;
            columns = columns.substr(columns.find(',') + 2);
            columns.erase(columns.find("coin, "), 6);
            std::string text = "UPDATE users SET ";
            int index = 1;
            std::size_t start = 0;
            while (start < columns.size()) {
                auto end = columns.find(", ", start);
                if (end == std::string::npos) end = columns.size();
                const std::string column = columns.substr(start, end - start);
                const std::string value = "?" + std::to_string(index);
                // Last-seen times also arrive in batches (MarkSeen): a row read before the batch was
                // written must not move the time back.
                text += (index > 1 ? ", " : "") + column + " = " +
                        (column == "last_seen_ms" ? "MAX(last_seen_ms, " + value + ")" : value);
                ++index;
                start = end + 2;
            }
            return text + " WHERE id = ?" + std::to_string(index);
        }();
        auto& st = c_.Query(sql.c_str());
        BindUserColumns(st, user);
        BindAll(st, kUserBoundColumns + 1, user.id);
        Step(st);
    }

    void InsertToken(std::int64_t userId, const std::string& tokenHash, const std::string& deviceId,
                     std::int64_t nowMs) override {
        if (!deviceId.empty()) {
            auto& revoke = c_.Query("DELETE FROM access_tokens WHERE user_id = ?1 AND device_id = ?2");
            BindAll(revoke, 1, userId, deviceId);
            Step(revoke);
        }
        auto& st = c_.Query(
            "INSERT INTO access_tokens(token_hash, user_id, created_ms, issue_seq, device_id, last_used_ms) "
            "VALUES (?1, ?2, ?3, (SELECT COALESCE(MAX(issue_seq), 0) + 1 FROM access_tokens WHERE user_id = "
            "?2), ?4, ?3)");
        Check(st.BindBlob(1, tokenHash));
        BindAll(st, 2, userId, nowMs, deviceId);
        Step(st);
    }

    void TouchToken(const std::string& tokenHash, std::int64_t nowMs) override {
        auto& st = c_.Query(
            "UPDATE access_tokens SET last_used_ms = ?2 WHERE token_hash = ?1 AND last_used_ms < ?2");
        Check(st.BindBlob(1, tokenHash));
        BindAll(st, 2, nowMs);
        Step(st);
    }

    void RevokeToken(const std::string& tokenHash) override {
        auto& st = c_.Query("DELETE FROM access_tokens WHERE token_hash = ?1");
        Check(st.BindBlob(1, tokenHash));
        Step(st);
    }

    void MarkSeen(std::int64_t userId, std::int64_t seenMs) override {
        auto& st = c_.Query("UPDATE users SET last_seen_ms = ?2 WHERE id = ?1 AND last_seen_ms < ?2");
        BindAll(st, 1, userId, seenMs);
        Step(st);
    }

    std::vector<MatchRow> UnjoinedMatchesCreatedBefore(std::int64_t beforeMs, int limit) override {
        static const std::string sql =
            Sql("SELECT ") + kMatchColumns +
            " FROM matches m WHERE status = 'ACTIVE' AND created_ms < ?1 AND EXISTS (SELECT 1 FROM "
            "match_players p JOIN users u ON u.id = p.user_id WHERE p.match_id = m.id AND p.fee_paid = 0 "
            "AND u.user_type <> 'BOT_USER') ORDER BY created_ms LIMIT ?2";
        auto& st = c_.Query(sql.c_str());
        BindAll(st, 1, beforeMs, limit);
        std::vector<MatchRow> rows;
        while (Step(st)) rows.push_back(ReadMatch(st));
        return rows;
    }

    void PruneTokens(std::int64_t userId, int keepNewest) override {
        auto& st = c_.Query(
            "DELETE FROM access_tokens WHERE user_id = ?1 AND token_hash NOT IN ("
            "SELECT token_hash FROM access_tokens WHERE user_id = ?1 ORDER BY issue_seq DESC LIMIT ?2)");
        BindAll(st, 1, userId, keepNewest);
        Step(st);
    }

    CoinChange ChangeCoins(std::int64_t userId, std::int64_t delta, const std::string& source,
                           const std::string& reference, std::int64_t nowMs) override {
        // Read, then update: only the writer writes, so nothing moves the balance in between. An
        // UPDATE ... RETURNING built a temporary table for its one row on every coin change.
        auto& read = c_.Query("SELECT coin FROM balances WHERE user_id = ?1");
        BindAll(read, 1, userId);
        if (!Step(read)) return CoinChange::NoUser;
        const std::int64_t balance = read.ColumnInt64(0) + delta;
        Check(read.Reset());
        if (balance < 0)
            return !reference.empty() && HasLedgerEntry(userId, source, reference) ? CoinChange::Duplicate
                                                                                   : CoinChange::Insufficient;
        // The ledger's unique index finds a repeated reference as the row goes in: a look-up before
        // it searched the same index twice for every change. The row first, then the balance it
        // names; a repeat changes nothing.
        auto& insert = c_.Query(
            "INSERT INTO coin_ledger(user_id, delta, balance_after, source, reference, created_ms) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO NOTHING");
        BindAll(insert, 1, userId, delta, balance, source, reference, nowMs);
        Step(insert);
        if (c_.db.Changes() == 0) return CoinChange::Duplicate;
        auto& update = c_.Query("UPDATE balances SET coin = ?2 WHERE user_id = ?1");
        BindAll(update, 1, userId, balance);
        Step(update);
        return CoinChange::Applied;
    }

    void AddOwnedStriker(std::int64_t userId, int strikerId, std::int64_t nowMs) override {
        auto& st = c_.Query(
            "INSERT OR IGNORE INTO owned_strikers(user_id, striker_id, acquired_ms) VALUES (?1, ?2, ?3)");
        BindAll(st, 1, userId, strikerId, nowMs);
        Step(st);
    }

    void SetTrickShotStars(std::int64_t userId, int levelId, int stars, std::int64_t nowMs) override {
        auto& st = c_.Query(
            "INSERT INTO trick_shot_progress(user_id, level_id, stars, updated_ms) VALUES (?1, ?2, ?3, ?4) "
            "ON CONFLICT(user_id, level_id) DO UPDATE SET stars = excluded.stars, updated_ms = "
            "excluded.updated_ms");
        BindAll(st, 1, userId, levelId, stars, nowMs);
        Step(st);
    }

    void PutFriendship(std::int64_t userId, std::int64_t otherId, const std::string& status,
                       std::int64_t requesterId, std::int64_t nowMs) override {
        auto& st = c_.Query(
            "INSERT INTO friendships(user_low, user_high, status, requester_id, created_ms) VALUES (?1, ?2, "
            "?3, ?4, ?5) "
            "ON CONFLICT(user_low, user_high) DO UPDATE SET status = excluded.status");
        BindAll(st, 1, std::min(userId, otherId), std::max(userId, otherId), status, requesterId, nowMs);
        Step(st);
    }

    void DeleteFriendship(std::int64_t userId, std::int64_t otherId) override {
        auto& st = c_.Query("DELETE FROM friendships WHERE user_low = ?1 AND user_high = ?2");
        BindAll(st, 1, std::min(userId, otherId), std::max(userId, otherId));
        Step(st);
    }

    std::int64_t InsertPromotion(const PromotionRow& p) override {
        auto& st = c_.Query(
            "INSERT INTO promotions(user_id, referral_code, title, message, coin, created_ms) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        BindAll(st, 1, p.userId, p.referralCode, p.title, p.message, p.coin, p.createdMs);
        Step(st);
        return c_.db.LastInsertRowId();
    }

    bool ClaimPromotion(std::int64_t id, std::int64_t nowMs) override {
        auto& st = c_.Query("UPDATE promotions SET claimed_ms = ?2 WHERE id = ?1 AND claimed_ms = 0");
        BindAll(st, 1, id, nowMs);
        Step(st);
        return c_.db.Changes() == 1;
    }

    std::int64_t InsertMatch(const MatchRow& m) override {
        auto& st = c_.Query(
            "INSERT INTO matches(room_id, match_type, game_style, entry_fee, prize, status, is_bot_match, "
            "snapshot, created_ms, last_activity_ms, settled_ms, bot_seed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
            "?7, ?8, ?9, ?10, ?11, ?12)");
        BindAll(st, 1, m.roomId, m.matchType, m.gameStyle, m.entryFee, PrizeText(m.prize), m.status,
                m.isBotMatch, m.snapshot, m.createdMs, m.lastActivityMs, m.settledMs, m.botSeed);
        Step(st);
        return c_.db.LastInsertRowId();
    }

    void UpdateMatch(const MatchRow& m) override {
        auto& st = c_.Query(
            "UPDATE matches SET room_id = ?2, status = ?3, snapshot = ?4, last_activity_ms = ?5, settled_ms "
            "= ?6 "
            "WHERE id = ?1");
        BindAll(st, 1, m.id, m.roomId, m.status, m.snapshot, m.lastActivityMs, m.settledMs);
        Step(st);
    }

    void PutMatchPlayer(const MatchPlayerRow& p) override {
        auto& st = c_.Query(
            "INSERT INTO match_players(match_id, user_id, seat, fee_paid, result, win_bonus_claimed, "
            "reported_winner) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(match_id, user_id) DO UPDATE "
            "SET "
            "seat = excluded.seat, fee_paid = excluded.fee_paid, result = excluded.result, "
            "win_bonus_claimed = excluded.win_bonus_claimed, reported_winner = excluded.reported_winner");
        BindAll(st, 1, p.matchId, p.userId, p.seat, p.feePaid, p.result, p.winBonusClaimed,
                p.reportedWinnerId);
        Step(st);
    }

    void InsertPrivateRoom(const PrivateRoomRow& r) override {
        auto& st = c_.Query(
            "INSERT INTO private_rooms(code, creator_id, entry_fee, game_style, created_ms) VALUES (?1, ?2, "
            "?3, ?4, ?5)");
        BindAll(st, 1, r.code, r.creatorId, r.entryFee, r.gameStyle, r.createdMs);
        Step(st);
    }

    void InsertAppVisit(const std::string& deviceId, const std::string& appInstanceId,
                        const std::string& installReferrer, const std::string& platform,
                        std::int64_t nowMs) override {
        auto& st = c_.Query(
            "INSERT INTO app_visits(device_id, app_instance_id, install_referrer, platform, created_ms) "
            "VALUES (?1, ?2, ?3, ?4, ?5)");
        BindAll(st, 1, deviceId, appInstanceId, installReferrer, platform, nowMs);
        Step(st);
    }

    bool InsertAdImpression(std::int64_t userId, const std::string& impressionRequestId,
                            const std::string& json, std::int64_t nowMs) override {
        auto& st = c_.Query(
            "INSERT OR IGNORE INTO ad_impressions(user_id, impression_request_id, record_json, created_ms) "
            "VALUES (?1, ?2, ?3, ?4)");
        BindAll(st, 1, userId, impressionRequestId, json, nowMs);
        Step(st);
        return c_.db.Changes() == 1;
    }

    void InsertAdClick(std::int64_t userId, const std::string& adId, const std::string& adType,
                       const std::string& adNetworkType, const std::string& date,
                       std::int64_t nowMs) override {
        auto& st = c_.Query(
            "INSERT INTO ad_clicks(user_id, ad_id, ad_type, ad_network_type, date, created_ms) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        BindAll(st, 1, userId, adId, adType, adNetworkType, date, nowMs);
        Step(st);
    }

    void InsertNotification(std::int64_t userId, const std::string& payloadJson,
                            std::int64_t nowMs) override {
        auto& st = c_.Query(
            "INSERT INTO notification_outbox(user_id, payload_json, created_ms) VALUES (?1, ?2, ?3)");
        BindAll(st, 1, userId, payloadJson, nowMs);
        Step(st);
    }

    void MarkNotificationsDelivered(std::int64_t userId, std::int64_t uptoId, std::int64_t nowMs) override {
        auto& st = c_.Query(
            "UPDATE notification_outbox SET sent_ms = ?3 WHERE user_id = ?1 AND id <= ?2 AND sent_ms = 0");
        BindAll(st, 1, userId, uptoId, nowMs);
        Step(st);
    }

    void CountHouseAdServe(const std::string& creativeId, const std::string& placement,
                           std::int64_t nowMs) override {
        auto& st = c_.Query(
            "INSERT INTO house_ad_serves(creative_id, placement, served, last_ms) VALUES (?1, ?2, 1, ?3) "
            "ON CONFLICT(creative_id, placement) DO UPDATE SET served = served + 1, last_ms = ?3");
        BindAll(st, 1, creativeId, placement, nowMs);
        Step(st);
    }

    std::int64_t InsertAdView(const AdViewRow& v) override {
        auto& st = c_.Query(
            "INSERT INTO ad_views(user_id, creative_id, issued_ms, completed_ms, claimed_ms) "
            "VALUES (?1, ?2, ?3, ?4, ?5)");
        BindAll(st, 1, v.userId, v.creativeId, v.issuedMs, v.completedMs, v.claimedMs);
        Step(st);
        return c_.db.LastInsertRowId();
    }

    void UpdateAdView(const AdViewRow& v) override {
        auto& st = c_.Query("UPDATE ad_views SET completed_ms = ?2, claimed_ms = ?3 WHERE id = ?1");
        BindAll(st, 1, v.id, v.completedMs, v.claimedMs);
        Step(st);
    }

    void InsertAnalyticsEvent(std::int64_t userId, const std::string& name, const std::string& parametersJson,
                              std::int64_t nowMs) override {
        auto& st = c_.Query(
            "INSERT INTO analytics_events(user_id, name, parameters_json, created_ms) VALUES (?1, ?2, ?3, "
            "?4)");
        BindAll(st, 1, userId, name, parametersJson, nowMs);
        Step(st);
    }

    void InsertCrashReport(std::int64_t userId, const std::string& report, std::int64_t nowMs) override {
        auto& st = c_.Query("INSERT INTO crash_reports(user_id, report, created_ms) VALUES (?1, ?2, ?3)");
        BindAll(st, 1, userId, report, nowMs);
        Step(st);
    }

private:
    static PromotionRow ReadPromotion(const Statement& st) {
        return PromotionRow{st.ColumnInt64(0), st.ColumnInt64(1), st.ColumnText(2),  st.ColumnText(3),
                            st.ColumnText(4),  st.ColumnInt(5),   st.ColumnInt64(6), st.ColumnInt64(7)};
    }

    SqliteGameStore::Connection& c_;
};

// Each connection is used by one thread at a time: the writer's by the writer thread, a reader's by
// whoever took it from the pool. So its calls need not lock it (under load the locking was a tenth
// of the writer's time).
engine::StorageResult<std::unique_ptr<SqliteGameStore::Connection>> OpenConnection(const std::string& path) {
    auto db = SqliteDatabase::Open(path, SqliteDatabase::OpenMode::ReadWriteCreate,
                                   SqliteDatabase::Threading::OneThreadAtATime);
    if (!db) return db.Error();
    auto& database = db.Value();
    if (auto s = database.SetBusyTimeout(kWriteLockWait); !s) return s.Error();
    if (auto s = database.EnableForeignKeys(); !s) return s.Error();
    return std::make_unique<SqliteGameStore::Connection>(std::move(database));
}

}  // namespace

namespace {
// Held while a store turns the file to WAL and migrates it. Two processes opening one new database at
// once (two games on one data folder, each starting its embedded server) otherwise meet SQLite's WAL
// set-up locks, which do not wait for a busy handler and fail with "database is locked".
class SetUpLock {
public:
    explicit SetUpLock(const std::string& databasePath) {
        fd_ = ::open((databasePath + ".setup-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);  // without the file the race is merely unguarded
    }
    ~SetUpLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    SetUpLock(const SetUpLock&) = delete;
    SetUpLock& operator=(const SetUpLock&) = delete;

private:
    int fd_ = -1;
};
}  // namespace

// ---- The store ----

const int SqliteGameStore::kLatestSchema = static_cast<int>(std::size(kMigrations));

std::unique_ptr<SqliteGameStore> SqliteGameStore::Open(const std::string& path, int readers,
                                                       std::string& error, int migrateTo) {
    std::unique_ptr<SqliteGameStore> store(new SqliteGameStore());
    const SetUpLock setUp(path);
    auto writer = OpenConnection(path);
    if (!writer) {
        error = writer.Error().message;
        return nullptr;
    }
    store->writer_ = std::move(writer.Value());
    auto& db = store->writer_->db;
    if (auto s = db.EnableWriteAheadLog(); !s) {
        error = s.Error().message;
        return nullptr;
    }
    if (auto s = db.Exec("CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, "
                         "applied_ms INTEGER NOT NULL)");
        !s) {
        error = s.Error().message;
        return nullptr;
    }
    auto readVersion = [&db](int& version) {
        auto st = db.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        if (!st || !st.Value().Step()) return false;
        version = st.Value().ColumnInt(0);
        return true;
    };
    int version = 0;
    if (!readVersion(version)) {
        error = "cannot read the schema version";
        return nullptr;
    }
    const int known = static_cast<int>(std::size(kMigrations));
    if (version > known) {
        error = "the database has schema version " + std::to_string(version) + ", newer than this server's " +
                std::to_string(known);
        return nullptr;
    }
    const int target = std::clamp(migrateTo, 0, known);
    for (int next = version + 1; next <= target; ++next) {
        auto tx = SqliteDatabase::Transaction::Begin(db);
        if (!tx) {
            error = tx.Error().message;
            return nullptr;
        }
        // Two processes may open a new database at once (two games on one data folder): the write
        // lock taken above orders them, and the one that waited finds the step already applied.
        int current = 0;
        if (!readVersion(current)) {
            error = "cannot read the schema version";
            return nullptr;
        }
        if (current >= next) continue;
        if (auto s = db.Exec(kMigrations[next - 1]); !s) {
            error = "migration " + std::to_string(next) + ": " + s.Error().message;
            return nullptr;
        }
        auto record = db.Prepare("INSERT INTO schema_migrations(version, applied_ms) VALUES (?1, ?2)");
        if (!record || !record.Value().Bind(1, next) || !record.Value().Bind(2, NowMs()) ||
            !record.Value().Run()) {
            error = "cannot record migration " + std::to_string(next);
            return nullptr;
        }
        if (auto s = tx.Value().Commit(); !s) {
            error = s.Error().message;
            return nullptr;
        }
    }
    store->schemaVersion_ = std::max(version, target);
    for (int i = 0; i < std::max(1, readers); ++i) {
        auto reader = OpenConnection(path);
        if (!reader) {
            error = reader.Error().message;
            return nullptr;
        }
        store->idleReaders_.push_back(std::move(reader.Value()));
    }
    // Every write touches the balances, the user rows and the tails of the ledger and match
    // tables; SQLite's default 2 MB page cache let those fall out between batches, and each page
    // read back is a system call on the writer. Only the writer gets the larger cache.
    if (auto s = db.Exec("PRAGMA cache_size=-65536"); !s) {
        error = s.Error().message;
        return nullptr;
    }
    // When a batch runs with a savepoint per write (see RunBatch), SQLite keeps a page's content
    // from before the savepoint in a sub-journal so that ROLLBACK TO can restore it. Past 64 KiB that journal
    // spills to a temporary file, and a batch's writes then spent more time in its pwrite calls than in
    // anything else. It only matters until the transaction ends, so memory is the right place for it.
    if (auto s = db.Exec("PRAGMA temp_store=MEMORY"); !s) {
        error = s.Error().message;
        return nullptr;
    }
    if (auto s = db.Exec("PRAGMA wal_autocheckpoint=0"); !s) {
        error = s.Error().message;
        return nullptr;
    }
    // The waker syncs the log itself (see WakerLoop). Without a handle on the log file the commits
    // keep syncing by themselves.
    store->log_.fd = ::open((path + "-wal").c_str(), O_RDWR | O_CLOEXEC);
    if (store->log_.fd >= 0) {
        if (auto s = db.Exec("PRAGMA synchronous=NORMAL"); !s) {
            error = s.Error().message;
            return nullptr;
        }
    }
    store->wakerThread_ = std::thread([raw = store.get()] { raw->WakerLoop(); });
    store->writerThread_ = std::thread([raw = store.get()] { raw->WriterLoop(); });
    return store;
}

SqliteGameStore::LogFile::~LogFile() {
    if (fd >= 0) ::close(fd);
}

SqliteGameStore::~SqliteGameStore() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    jobQueued_.notify_all();
    if (writerThread_.joinable()) writerThread_.join();
    // The writer has handed over its last batch: the waker wakes those callers, then ends.
    {
        std::lock_guard lock(wakeMutex_);
        wakerStopping_ = true;
    }
    wakeQueued_.notify_all();
    if (wakerThread_.joinable()) wakerThread_.join();
}

std::string SqliteGameStore::Read(const std::function<void(GameStoreReader&)>& fn) {
    std::unique_ptr<Connection> connection;
    {
        std::unique_lock lock(readersMutex_);
        readerFree_.wait(lock, [&] { return !idleReaders_.empty(); });
        connection = std::move(idleReaders_.back());
        idleReaders_.pop_back();
    }
    std::string error;
    try {
        // One read transaction, so every query of fn sees the same snapshot. BEGIN and COMMIT are
        // cached statements like the queries: parsing them anew cost more than the queries themselves.
        Step(connection->Query("BEGIN"));
        SqliteSession session(*connection);
        fn(session);
        connection->ResetAll();
        Step(connection->Query("COMMIT"));
    } catch (const std::exception& e) {
        error = e.what();
        connection->ResetAll();
        (void)connection->db.Exec("ROLLBACK");
    }
    {
        std::lock_guard lock(readersMutex_);
        idleReaders_.push_back(std::move(connection));
    }
    readerFree_.notify_one();
    return error;
}

std::string SqliteGameStore::Checkpoint() {
    std::unique_ptr<Connection> connection;
    {
        std::unique_lock lock(readersMutex_);
        readerFree_.wait(lock, [&] { return !idleReaders_.empty(); });
        connection = std::move(idleReaders_.back());
        idleReaders_.pop_back();
    }
    std::string error;
    if (auto s = connection->db.Exec("PRAGMA wal_checkpoint(PASSIVE)"); !s) error = s.Error().message;
    {
        std::lock_guard lock(readersMutex_);
        idleReaders_.push_back(std::move(connection));
    }
    readerFree_.notify_one();
    if (!error.empty()) return error;
    Job restart;
    restart.restartLog = true;
    return Submit(restart);
}

std::string SqliteGameStore::Write(const std::function<bool(GameStoreWriter&)>& fn) {
    Job job;
    job.fn = &fn;
    return Submit(job);
}

std::size_t SqliteGameStore::QueuedWrites() {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

std::string SqliteGameStore::Submit(Job& job) {
    FiberPool::Await([&](FiberPool::Resume resume) {
        // Once queued, the job may be done and its caller gone on before the lines below run:
        // nothing of the job is touched after the lock is released.
        job.resume = std::move(resume);
        bool queued = false;
        {
            std::lock_guard lock(queueMutex_);
            if (!stopping_) {
                // A log restart goes first: the writes wait while it copies what was committed
                // since the passive checkpoint before it, and from the back of the queue it let
                // the batches ahead of it add to that first.
                if (job.restartLog)
                    queue_.push_front(&job);
                else
                    queue_.push_back(&job);
                queued = true;
            } else {
                job.error = "the store is closing";
            }
        }
        if (queued) {
            jobQueued_.notify_one();
        } else {
            auto goOn = std::move(job.resume);
            goOn();
        }
    });
    return job.error;
}

void SqliteGameStore::WriterLoop() {
    // Named, so that profiles and the load benchmark can tell the writer's time from the rest.
    ::pthread_setname_np(::pthread_self(), "store-writer");
    std::vector<Job*> batch;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            jobQueued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to write
            if (queue_.front()->restartLog) {
                batch.push_back(queue_.front());
                queue_.pop_front();
            } else {
                while (!queue_.empty() && batch.size() < kMaxBatch && !queue_.front()->restartLog) {
                    batch.push_back(queue_.front());
                    queue_.pop_front();
                }
            }
        }
        bool committed = false;
        if (batch.front()->restartLog)
            RestartLog(*batch.front());
        else
            committed = RunBatch(batch);
        {
            std::lock_guard lock(wakeMutex_);
            toWake_.insert(toWake_.end(), batch.begin(), batch.end());
            syncDue_ = syncDue_ || committed;
        }
        wakeQueued_.notify_one();
        batch.clear();
    }
}

void SqliteGameStore::WakerLoop() {
    ::pthread_setname_np(::pthread_self(), "store-sync");
    std::vector<Job*> jobs;
    for (;;) {
        bool sync = false;
        {
            std::unique_lock lock(wakeMutex_);
            wakeQueued_.wait(lock, [&] { return wakerStopping_ || !toWake_.empty(); });
            if (toWake_.empty()) return;  // stopping, and every caller woken
            jobs.swap(toWake_);
            sync = syncDue_;
            syncDue_ = false;
        }
        // Every batch handed over so far has written its log frames: one sync covers them all.
        if (sync && log_.fd >= 0 && ::fdatasync(log_.fd) != 0) {
            const std::string error = std::string("the disk sync failed: ") + std::strerror(errno);
            for (Job* job : jobs)
                if (job->kept && job->error.empty()) job->error = error;
        }
        for (Job* job : jobs) {
            // The job lives on its caller's stack, and the caller may return as soon as it is
            // resumed: the resume is moved out first.
            auto goOn = std::move(job->resume);
            goOn();
        }
        jobs.clear();
    }
}

void SqliteGameStore::RestartLog(Job& job) {
    // Writes wait while this runs, so readers of older snapshots get a few milliseconds to finish,
    // not the ten seconds a write would wait for another process's lock.
    constexpr auto kReaderWait = std::chrono::milliseconds(5);
    if (auto s = writer_->db.SetBusyTimeout(kReaderWait); !s) {
        job.error = s.Error().message;
        return;
    }
    // A reader that outlasts the wait leaves the log unrestarted this time (SQLite reports it as
    // busy in the result row, not as a failure); the copy is still complete up to that reader.
    if (auto s = writer_->db.Exec("PRAGMA wal_checkpoint(RESTART)"); !s) job.error = s.Error().message;
    if (auto s = writer_->db.SetBusyTimeout(kWriteLockWait); !s && job.error.empty())
        job.error = s.Error().message;
}

bool SqliteGameStore::RunBatch(std::vector<Job*>& batch) {
    bool committed = false;
    if (RunJobs(batch, false, committed) == Pass::Undone) {
        // Each job runs again with a savepoint of its own; the results of the first pass are
        // assigned anew.
        for (Job* job : batch) {
            job->error.clear();
            job->kept = false;
        }
        (void)RunJobs(batch, true, committed);
    }
    return committed;
}

std::int64_t SqliteGameStore::TotalChanges() {
    auto& st = writer_->Query("SELECT total_changes()");
    Step(st);
    const auto changes = st.ColumnInt64(0);
    Check(st.Reset());
    return changes;
}

SqliteGameStore::Pass SqliteGameStore::RunJobs(std::vector<Job*>& batch, bool savepoints, bool& committed) {
    auto failAll = [&](const std::string& error) {
        for (Job* job : batch)
            if (job->error.empty()) job->error = error;
        return Pass::Committed;
    };
    // BEGIN IMMEDIATE still guards against another process on the same file.
    auto tx = SqliteDatabase::Transaction::Begin(writer_->db);
    if (!tx) return failAll(tx.Error().message);
    bool anyKept = false;
    for (Job* job : batch) {
        bool keep = false;
        std::int64_t changesBefore = 0;
        try {
            if (savepoints)
                Step(writer_->Query("SAVEPOINT job"));
            else
                changesBefore = TotalChanges();
            SqliteSession session(*writer_);
            keep = (*job->fn)(session);
        } catch (const std::exception& e) {
            job->error = e.what();
        } catch (...) {
            job->error = "unknown failure in a write";
        }
        writer_->ResetAll();
        if (!savepoints) {
            if (!keep) {
                // A job that refused or failed before it changed a row leaves nothing to undo. One
                // that changed rows first cannot be undone alone without a savepoint: the whole
                // transaction goes (the dropped Transaction rolls it back), to run again with them.
                bool clean = false;
                try {
                    clean = TotalChanges() == changesBefore;
                } catch (const std::exception&) {
                    writer_->ResetAll();  // the transaction itself is gone: the second pass tells
                }
                if (!clean) return Pass::Undone;
            }
            anyKept = anyKept || keep;
            job->kept = keep;
            continue;
        }
        try {
            // The rules refused, or something failed: undo this function's work alone.
            if (!keep) Step(writer_->Query("ROLLBACK TO job"));
            Step(writer_->Query("RELEASE job"));
        } catch (const std::exception& e) {
            // The transaction itself is gone (SQLite aborts it on some I/O errors): nothing of the
            // batch is written.
            writer_->ResetAll();
            return failAll(std::string("write batch aborted: ") + e.what());
        }
        anyKept = anyKept || keep;
        job->kept = keep;
    }
    if (!anyKept) return Pass::Committed;  // nothing to sync: the dropped transaction rolls back
    if (auto commit = tx.Value().Commit(); !commit) return failAll(commit.Error().message);
    for (Job* job : batch) job->kept = job->kept && job->error.empty();
    committed = true;
    return Pass::Committed;
}

}  // namespace Carrom::GameServer
