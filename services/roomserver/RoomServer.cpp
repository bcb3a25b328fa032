/*
 * Puts the parts of one room service together, hands calls on to them and takes the service down
 * again. Start builds each part before those that refer to it: clock, access check, cache,
 * directory, room logic, and last the front end, which can call into the others once it runs. A
 * failure on the way returns null, and the half-built object cleans up after itself. The release
 * hook given to the front end empties the rooms first and drops the game server check after that.
 */
#include "services/roomserver/RoomServer.h"

#include "engine/core/Log.h"
#include "services/roomserver/CachedAccessVerifier.h"
#include "services/roomserver/GameServerAccessVerifier.h"
#include "services/roomserver/LocalRoomDirectory.h"
#include "services/roomserver/RoomService.h"
#include "services/roomserver/WebSocketServer.h"

namespace Carrom::RoomServer {

RoomServer::RoomServer() = default;

RoomServer::~RoomServer() {
    Stop();
}

std::unique_ptr<RoomServer> RoomServer::Start(RoomServerOptions options, std::string& error) {
    std::unique_ptr<RoomServer> server(new RoomServer());
    server->settings_ = std::move(options.settings);
    // The fallback clock is a member of the heap object, so its address stays good when the
    // unique_ptr moves to the caller.
    server->clock_ = options.clock ? options.clock : &server->steadyClock_;
    const RoomSettings& settings = server->settings_;
    AccessVerifier* inner = options.verifier;
    if (!inner) {
        server->gameServerVerifier_ = GameServerAccessVerifier::Create(
            settings.gameServer, std::chrono::milliseconds(settings.verifyTimeoutMs), error);
        if (!server->gameServerVerifier_) return nullptr;
        inner = server->gameServerVerifier_.get();
    }
    server->cache_ = std::make_unique<CachedAccessVerifier>(*inner, *server->clock_, settings.verifiedCacheMs,
                                                            settings.refusedCacheMs);
    server->directory_ = std::make_unique<LocalRoomDirectory>();
    auto log = options.log ? std::move(options.log) : [](const std::string& line) {
        engine::Log(engine::LogLevel::Info, "roomd: " + line);
    };
    server->service_ =
        std::make_unique<RoomService>(settings, *server->clock_, *server->cache_, *server->directory_, log);
    // The sweep callback keeps a bare pointer. front_ is declared after service_ and so is
    // destroyed before it.
    RoomService* service = server->service_.get();
    server->front_ = WebSocketServer::Start(
        settings, *service, log, [service] { service->Sweep(); }, error);
    if (!server->front_) return nullptr;
    RoomServer* raw = server.get();
    server->front_->SetReleaseHook([raw] {
        raw->service_->DropAll();
        // Questions in flight hold connections; they go before the connections' sockets do.
        raw->gameServerVerifier_.reset();
    });
    return server;
}

void RoomServer::Stop() {
    // front_ is null when Start failed early, and the destructor still comes through here.
    if (front_) front_->Stop();
}

unsigned short RoomServer::Port() const {
    return front_ ? front_->Port() : 0;
}

bool RoomServer::Secure() const {
    return front_ && front_->Secure();
}

std::string RoomServer::Url() const {
    std::string host;
    unsigned short port = 0;
    SplitHostPort(settings_.listen, host, port);
    if (host == "0.0.0.0" || host == "::" || host.empty()) host = "127.0.0.1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return std::string(Secure() ? "wss://" : "ws://") + host + ":" + std::to_string(Port()) + "/";
}

void RoomServer::Sweep() {
    service_->Sweep();
}

std::size_t RoomServer::RoomCount() const {
    return service_->RoomCount();
}

std::size_t RoomServer::Connections() const {
    return front_ ? front_->Connections() : 0;
}

std::size_t RoomServer::AccessQuestionsAsked() const {
    return cache_->QuestionsAsked();
}

std::int32_t RoomServer::ServerTime() const {
    return service_->ServerTime();
}

}  // namespace Carrom::RoomServer
