#pragma once
// The game server: storage, content, the action router and the HTTP front end, owned by one object.
// `carrom-server` builds one from the command line; the game can build one inside its own process
// (on a loopback port, with its database under the game's data directory) and talk to it like to a
// remote one. Nothing here is process-wide, so several servers can run in one process (tests do).
//
// Requests:
//   POST <base>/carrom/v1/json?action=<name>   form fields in, JSON with `requestStatus` out
//   GET  <base>/carrom/v1/?action=getImage&image_type=USER&key=<id>, ?action=rules, ?action=privacy_policy
#include "services/gameserver/AccountActions.h"
#include "services/gameserver/ActionRouter.h"
#include "services/gameserver/AdActions.h"
#include "services/gameserver/AnalyticsActions.h"
#include "services/gameserver/GameContent.h"
#include "services/gameserver/HouseAdActions.h"
#include "services/gameserver/HttpServer.h"
#include "services/gameserver/MatchActions.h"
#include "services/gameserver/NotificationActions.h"
#include "services/gameserver/PublicPages.h"
#include "services/gameserver/RequestLog.h"
#include "services/gameserver/RewardActions.h"
#include "services/gameserver/ServerClock.h"
#include "services/gameserver/ServerSettings.h"
#include "services/gameserver/SocialActions.h"
#include "services/gameserver/StoreActions.h"
#include "services/gameserver/TrickShotActions.h"
#include "services/gameserver/ViewTickets.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Carrom::GameServer {

class SqliteGameStore;

struct GameServerOptions {
    ServerSettings settings;
    std::string dataDir;                 // holds carrom.db and the uploaded pictures; created if missing
    std::optional<GameContent> content;  // the game's own when empty
    const ServerClock* clock = nullptr;  // the system clock when null; must outlive the server
    // Null: by settings.socialLoginVerification (social logins refused unless it says TRUSTED).
    std::shared_ptr<SocialLoginVerifier> socialLogin;
    // Replays trick-shot and bot-match results; null: such results are refused and pay nothing.
    std::shared_ptr<ShotReplayer> shotReplayer;
    // Runs the maintenance (last-seen writes, rank rebuilds, the join time-out sweep, checkpoints of
    // the database's write-ahead log) on a thread of
    // its own at the settings' intervals; off: only RunMaintenance does it (tests that step time).
    bool maintenanceThread = true;
    // One line per request, called on the worker threads; null: stderr, through a RequestLog.
    std::function<void(const std::string&)> log;
};

class GameServer {
public:
    static constexpr const char* kDatabaseFile = "carrom.db";

    // Opens (or creates) the database (settings.store: the SQLite file in dataDir, or the PostgreSQL
    // database settings.postgresql names), applies migrations and seeds the bot users; nullptr with
    // error set on failure. Does not listen yet.
    static std::unique_ptr<GameServer> Open(GameServerOptions options, std::string& error);
    ~GameServer();

    // Starts serving on settings.listen ("ADDRESS:PORT"; port 0 picks a free one) with
    // WorkerThreads() threads; HTTPS when the settings name a certificate and key.
    bool Listen(std::string& error);
    unsigned short Port() const;  // 0 before Listen
    bool Secure() const;
    void Stop();  // stops serving; the database stays open

    // One request as the HTTP server hands it over. Any thread.
    HttpReply Handle(const HttpRequestView& request);

    // One round of maintenance, whatever is due or not: writes the pending last-seen times,
    // rebuilds the rank cache and voids matches whose join time is up. Any thread.
    void RunMaintenance();

    GameStore& Store() { return *store_; }
    const ServerSettings& Settings() const { return settings_; }
    // settings.threads, or one per core when that is 0.
    int WorkerThreads() const { return threads_; }
    // settings.handlerThreads, or when that is 0 one per worker on SQLite and sixty-four per worker
    // (at most 1,024) on PostgreSQL.
    int HandlerThreads() const { return handlerThreads_; }
    const GameContent& Content() const { return content_; }

private:
    GameServer() = default;
    HttpReply HandleAction(const HttpRequestView& request, const std::string& action);
    void MaintenanceLoop();
    void FlushLastSeen();
    void RebuildRanks();
    void VoidUnjoinedMatches();
    void Checkpoint();

    ServerSettings settings_;
    GameContent content_;
    std::string dataDir_;
    SystemServerClock systemClock_;
    const ServerClock* clock_ = nullptr;
    std::shared_ptr<SocialLoginVerifier> socialLogin_;
    std::shared_ptr<ShotReplayer> shotReplayer_;
    // Several processes may share one PostgreSQL database; what each keeps for itself is harmless:
    // the rank cache is this process's snapshot of the shared balances (every process's ranks lag
    // by at most settings.rankRefreshSeconds), and the last-seen batch holds only this process's
    // requests until it writes them (MarkSeen moves a time forward only, whoever writes last). The
    // online count, the bot pool and the notification outbox are rows of the database.
    RankCache ranks_;
    LastSeenBatch lastSeen_;
    int threads_ = 1;
    int handlerThreads_ = 1;
    std::unique_ptr<RequestLog> requestLog_;  // the default log; outlives the HTTP server below
    std::function<void(const std::string&)> log_;
    std::unique_ptr<GameStore> store_;
    SqliteGameStore* sqlite_ = nullptr;  // store_ itself when it is SQLite, for its checkpoints
    std::unique_ptr<ServerParts> parts_;
    std::unique_ptr<ActionRouter> router_;
    std::unique_ptr<AccountActions> accounts_;
    std::unique_ptr<RewardActions> rewards_;
    std::unique_ptr<StoreActions> strikers_;
    std::unique_ptr<SocialActions> social_;
    std::unique_ptr<TrickShotActions> trickShots_;
    std::unique_ptr<MatchActions> matches_;
    std::unique_ptr<AdActions> ads_;
    std::unique_ptr<ViewTickets> viewTickets_;
    std::unique_ptr<HouseAdActions> houseAds_;
    std::unique_ptr<NotificationActions> notifications_;
    std::unique_ptr<AnalyticsActions> analytics_;
    std::unique_ptr<PublicPages> pages_;
    std::unique_ptr<HttpServer> http_;

    std::mutex maintenanceMutex_;  // one round at a time
    std::mutex stopMutex_;
    std::condition_variable stopRequested_;
    bool stopping_ = false;
    std::thread maintenance_;
};

}  // namespace Carrom::GameServer
