#include "services/gameserver/GameServer.h"

#include "services/gameserver/AccessTokens.h"
#include "services/gameserver/PostgresGameStore.h"
#include "services/gameserver/RoomAccessAction.h"
#include "services/gameserver/SqliteGameStore.h"

#include "engine/core/Log.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace Carrom::GameServer {

namespace {

constexpr int kVoidSweepSeconds = 30;
constexpr int kVoidSweepBatch = 200;
// The writer never checkpoints (that would put the database file's syncs on the write path); the
// maintenance does, often enough that the write-ahead log stays a few megabytes at full load.
constexpr std::chrono::milliseconds kCheckpointInterval{1000};

// The cores this process may run on: taskset and container cpusets count, unlike
// hardware_concurrency(), which reports every core of the machine.
int UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) return CPU_COUNT(&cores);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

HttpReply JsonReply(unsigned status, const AnswerJson& body, std::string note) {
    return {status, "application/json", body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            std::move(note)};
}

}  // namespace

std::unique_ptr<GameServer> GameServer::Open(GameServerOptions options, std::string& error) {
    std::unique_ptr<GameServer> server(new GameServer());
    server->settings_ = std::move(options.settings);
    server->content_ = options.content ? std::move(*options.content) : MakeDefaultGameContent();
    server->dataDir_ = options.dataDir.empty() ? std::string(".") : options.dataDir;
    server->clock_ = options.clock ? options.clock : &server->systemClock_;
    server->threads_ = server->settings_.threads > 0 ? server->settings_.threads : UsableCores();
    // On SQLite an action waits only for the writer, and gives its thread away meanwhile (see
    // FiberPool): one thread per worker keeps the cores busy, and more only made the requests queue
    // for them. PostgreSQL's queries block their thread for each answer.
    server->handlerThreads_ = server->settings_.handlerThreads > 0 ? server->settings_.handlerThreads
                              : server->settings_.store == "postgresql"
                                  ? std::min(1024, 64 * server->threads_)
                                  : server->threads_;
    if (options.log) {
        server->log_ = std::move(options.log);
    } else {
        server->requestLog_ = std::make_unique<RequestLog>(RequestLog::Stderr(), "[info] ");
        server->log_ = [log = server->requestLog_.get()](const std::string& line) { log->Append(line); };
    }

    server->socialLogin_ = std::move(options.socialLogin);
    if (!server->socialLogin_) {
        // No address is trusted by itself: on loopback every local process is a client too.
        if (server->settings_.socialLoginVerification == "TRUSTED") {
            server->socialLogin_ = std::make_shared<TrustingSocialLoginVerifier>();
            server->log_(
                "warning: socialLoginVerification is TRUSTED: anyone who reaches this server can "
                "sign in as any social account");
        } else if (server->settings_.socialLoginVerification == "VERIFIED" &&
                   !server->settings_.socialGraphUrl.empty()) {
            server->socialLogin_ =
                std::make_shared<ProviderSocialLoginVerifier>(server->settings_.socialGraphUrl, 10);
        } else {
            server->socialLogin_ = std::make_shared<RefusingSocialLoginVerifier>();
        }
    }
    server->shotReplayer_ = std::move(options.shotReplayer);

    std::error_code ec;
    std::filesystem::create_directories(server->dataDir_, ec);
    if (ec) {
        error = "cannot create data directory " + server->dataDir_ + ": " + ec.message();
        return nullptr;
    }
    if (server->settings_.store == "postgresql") {
        // Each process keeps its own pool; the database serialises them all.
        const int connections =
            server->settings_.postgresqlConnections > 0 ? server->settings_.postgresqlConnections : 32;
        auto store = PostgresGameStore::Open(server->settings_.postgresql, connections, error);
        if (!store) {
            error = "PostgreSQL store: " + error;
            return nullptr;
        }
        server->store_ = std::move(store);
    } else {
        const auto path = (std::filesystem::path(server->dataDir_) / kDatabaseFile).string();
        // Reads are CPU work: one reader for each thread that reads (the handlers' and the event
        // loops', which run the syncs) and one more for whoever else reads (the embedding game,
        // maintenance). More would only hold page caches.
        auto store = SqliteGameStore::Open(
            path, std::min(server->handlerThreads_, 2 * UsableCores()) + server->threads_ + 1, error);
        if (!store) {
            error = path + ": " + error;
            return nullptr;
        }
        // The database holds account data: nobody else on the machine needs to read it.
        std::filesystem::permissions(path,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
        server->sqlite_ = store.get();
        server->store_ = std::move(store);
    }

    // Processes that start together on a new database each try this: the write serialises them, and
    // all but the first find the bots there.
    const auto seedError = server->store_->Write([&](GameStoreWriter& writer) {
        AccountActions::SeedBots(writer, server->content_, server->clock_->NowMs());
        return true;
    });
    if (!seedError.empty()) {
        error = "cannot seed the bot users: " + seedError;
        return nullptr;
    }

    std::string ticketKey = server->settings_.adViewTicketSecret;
    if (ticketKey.empty()) {
        auto random = AccessTokens::NewToken();
        if (!random) {
            error = "cannot draw a key for the video view tickets";
            return nullptr;
        }
        ticketKey = *random;
        server->log_("warning: no adViewTicketSecret is set: video view tickets are void after a restart");
    }
    server->viewTickets_ = std::make_unique<ViewTickets>(std::move(ticketKey));
    server->parts_.reset(new ServerParts{
        *server->store_, server->settings_, server->content_, *server->clock_, *server->socialLogin_,
        server->ranks_, server->lastSeen_, server->shotReplayer_.get(), server->viewTickets_.get()});
    server->router_ = std::make_unique<ActionRouter>(*server->parts_);
    server->accounts_ = std::make_unique<AccountActions>(*server->parts_);
    server->rewards_ = std::make_unique<RewardActions>(*server->parts_);
    server->strikers_ = std::make_unique<StoreActions>(*server->parts_);
    server->social_ = std::make_unique<SocialActions>(*server->parts_);
    server->trickShots_ = std::make_unique<TrickShotActions>(*server->parts_);
    server->matches_ = std::make_unique<MatchActions>(*server->parts_);
    server->ads_ = std::make_unique<AdActions>(*server->parts_);
    server->accounts_->Register(*server->router_);
    server->rewards_->Register(*server->router_);
    server->strikers_->Register(*server->router_);
    server->social_->Register(*server->router_);
    server->trickShots_->Register(*server->router_);
    server->matches_->Register(*server->router_);
    server->ads_->Register(*server->router_);
    server->houseAds_ = std::make_unique<HouseAdActions>(*server->parts_, *server->viewTickets_);
    server->houseAds_->Register(*server->router_);
    server->notifications_ = std::make_unique<NotificationActions>(*server->parts_);
    server->notifications_->Register(*server->router_);
    server->analytics_ = std::make_unique<AnalyticsActions>(*server->parts_);
    server->analytics_->Register(*server->router_);
    RegisterRoomAccessAction(*server->router_);
    server->pages_ = std::make_unique<PublicPages>(server->dataDir_);
    server->RebuildRanks();
    if (options.maintenanceThread)
        server->maintenance_ = std::thread([raw = server.get()] { raw->MaintenanceLoop(); });
    return server;
}

GameServer::~GameServer() {
    Stop();
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopRequested_.notify_all();
    if (maintenance_.joinable()) maintenance_.join();
    FlushLastSeen();
}

void GameServer::MaintenanceLoop() {
    using Clock = std::chrono::steady_clock;
    auto nextSeen = Clock::now() + std::chrono::seconds(settings_.lastSeenFlushSeconds);
    auto nextRanks = Clock::now() + std::chrono::seconds(settings_.rankRefreshSeconds);
    auto nextSweep = Clock::now() + std::chrono::seconds(kVoidSweepSeconds);
    auto nextCheckpoint = Clock::now() + kCheckpointInterval;
    std::unique_lock lock(stopMutex_);
    while (!stopping_) {
        const auto wake = std::min({nextSeen, nextRanks, nextSweep, nextCheckpoint});
        if (stopRequested_.wait_until(lock, wake, [this] { return stopping_; })) break;
        lock.unlock();
        const auto now = Clock::now();
        {
            std::lock_guard round(maintenanceMutex_);
            if (now >= nextSeen) {
                FlushLastSeen();
                nextSeen = now + std::chrono::seconds(settings_.lastSeenFlushSeconds);
            }
            if (now >= nextRanks) {
                RebuildRanks();
                nextRanks = now + std::chrono::seconds(settings_.rankRefreshSeconds);
            }
            if (now >= nextSweep) {
                VoidUnjoinedMatches();
                nextSweep = now + std::chrono::seconds(kVoidSweepSeconds);
            }
            if (now >= nextCheckpoint) {
                Checkpoint();
                nextCheckpoint = now + kCheckpointInterval;
            }
        }
        lock.lock();
    }
}

void GameServer::RunMaintenance() {
    std::lock_guard round(maintenanceMutex_);
    FlushLastSeen();
    RebuildRanks();
    VoidUnjoinedMatches();
    Checkpoint();
}

void GameServer::Checkpoint() {
    if (!sqlite_) return;
    if (const auto error = sqlite_->Checkpoint(); !error.empty())
        log_("maintenance: checkpoint failed: " + error);
}

void GameServer::FlushLastSeen() {
    if (!store_) return;
    auto seen = lastSeen_.Take();
    if (seen.empty()) return;
    // In user order and in slices: when several processes share the database, each slice locks
    // few rows for a short while, and two processes' slices take their rows in the same order,
    // so they wait for each other rather than deadlock (a coin change on one of those rows waits
    // for one slice, not the whole batch).
    std::sort(seen.begin(), seen.end());
    constexpr std::size_t kSlice = 256;
    for (std::size_t start = 0; start < seen.size(); start += kSlice) {
        const auto end = std::min(seen.size(), start + kSlice);
        const auto error = store_->Write([&](GameStoreWriter& writer) {
            for (auto i = start; i < end; ++i) writer.MarkSeen(seen[i].first, seen[i].second);
            return true;
        });
        if (!error.empty()) {
            lastSeen_.Restore({seen.begin() + static_cast<std::ptrdiff_t>(start), seen.end()});
            log_("maintenance: last-seen times not written: " + error);
            return;
        }
    }
}

void GameServer::RebuildRanks() {
    const auto error = store_->Read([&](GameStoreReader& reader) { ranks_.Rebuild(reader); });
    if (!error.empty()) log_("maintenance: ranks not rebuilt: " + error);
}

void GameServer::VoidUnjoinedMatches() {
    int voided = 0;
    const auto error = store_->Write([&](GameStoreWriter& writer) {
        voided = MatchActions::VoidUnjoinedMatches(writer, *parts_, clock_->NowMs(), kVoidSweepBatch);
        return true;
    });
    if (!error.empty())
        log_("maintenance: unjoined matches not voided: " + error);
    else if (voided > 0)
        log_("maintenance: voided " + std::to_string(voided) + " matches not joined in time");
}

bool GameServer::Listen(std::string& error) {
    HttpServerOptions options;
    if (!SplitListenAddress(settings_.listen, options.address, options.port)) {
        error = "listen address must be ADDRESS:PORT, not " + settings_.listen;
        return false;
    }
    options.threads = threads_;
    options.handlerThreads = handlerThreads_;
    // A sync is a read nearly always (a changed push token is the exception) and the action every
    // device sends most: it runs on its connection's loop, where it costs less than the hop to the
    // pool and back. Everything else may wait for the writer, and goes to the pool.
    // On PostgreSQL too, although there the loop waits for the database's answers meanwhile: with
    // three processes behind nginx, syncs on the loops served 36,000 to 50,000 a second, on the
    // pool 31,000 to 36,000 (the hop to a pool thread and back costs more than the wait).
    options.runOnWorker = [](const HttpRequestView& request) {
        return request.target.find("action=syncUserData") != std::string_view::npos;
    };
    options.maxConnections = settings_.maxConnections;
    options.logRequests =
        engine::ParseLogLevel(settings_.logLevel).value_or(engine::LogLevel::Info) <= engine::LogLevel::Info;
    options.maxBodyBytes = settings_.maxBodyBytes;
    options.certificateFile = settings_.certificateFile;
    options.privateKeyFile = settings_.privateKeyFile;
    http_ = HttpServer::Start(
        options, [this](const HttpRequestView& request) { return Handle(request); }, log_, error);
    return http_ != nullptr;
}

unsigned short GameServer::Port() const {
    return http_ ? http_->Port() : 0;
}

bool GameServer::Secure() const {
    return http_ && http_->Secure();
}

void GameServer::Stop() {
    if (http_) http_->Stop();
    http_.reset();
}

HttpReply GameServer::Handle(const HttpRequestView& request) {
    const auto queryStart = request.target.find('?');
    const auto path = request.target.substr(0, queryStart);
    const auto queryText =
        queryStart == std::string_view::npos ? std::string_view() : request.target.substr(queryStart + 1);
    std::string queryError;
    FormFields::Limits limits;
    limits.maxFields = 8;
    limits.maxValueBytes = 256;
    const auto query = FormFields::Parse(queryText, limits, queryError);
    auto refuse = [](unsigned status, const std::string& message) {
        return JsonReply(status, Fail(message), "refused: " + message);
    };
    if (!query) return refuse(400, "Bad query: " + queryError);

    if (EndsWith(path, "/carrom/v1/json")) {
        if (request.method != "POST") return refuse(405, "Actions are sent with POST.");
        const auto action = query->Get("action").value_or("");
        return HandleAction(request, action);
    }
    if (EndsWith(path, "/carrom/v1/") || EndsWith(path, "/carrom/v1")) {
        if (request.method != "GET") return refuse(405, "Pages are read with GET.");
        return pages_->Serve(*query);
    }
    return refuse(404, "No such address.");
}

HttpReply GameServer::HandleAction(const HttpRequestView& request, const std::string& action) {
    // Form posts only; a charset parameter is fine, no type at all is taken as a form too.
    const auto type = request.contentType.substr(0, request.contentType.find(';'));
    if (!type.empty() && type != "application/x-www-form-urlencoded") {
        const char* message = "Requests must be form-encoded (application/x-www-form-urlencoded).";
        return JsonReply(200, Fail(message), "action=" + action + " status=FAIL " + message);
    }
    auto outcome = router_->Run(action, request.body);
    std::string note =
        "action=" + (router_->Knows(action) ? action : std::string("?")) + " status=" + outcome.status;
    if (!outcome.message.empty()) note += " " + outcome.message;
    if (!outcome.text.empty()) return {200, "application/json", std::move(outcome.text), std::move(note)};
    return JsonReply(200, outcome.body, std::move(note));
}

}  // namespace Carrom::GameServer
