/*
 * Runs two complete copies of the game in one process, plays online matches between them and
 * compares the boards and results they end with. OnlinePair::Create composes and signs in both
 * copies, Begin takes them through the matching screen into one match and hooks their managers,
 * and Play runs frames until the result is in, then fills outcome_. Both copies advance in turn on
 * the calling thread, so waiting means running frames until a condition holds. RunOnlineSimulator
 * drives a series of such matches, or hands a single one to MeasureStream to time the position
 * stream.
 */
#include "app/OnlineMatch.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <thread>
#include <tuple>

#include <nlohmann/json.hpp>

#include "account/EditProfile.h"
#include "engine/core/Log.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "online/MatchingView.h"
#include "online/OnlineClubView.h"
#include "online/OnlineMatchFinder.h"
#include "online/RoomMatchEntry.h"
#include "online/room/RoomClient.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "server/Settings.h"

namespace Carrom {

namespace {

namespace fs = std::filesystem;
using CarromOnline::PlayManager;
using CarromOnline::RoomClient;

constexpr const char* kSceneName = "OnlineMatch";
// Between matches: nothing of the last one left listening.
constexpr const char* kIdleScene = "OnlineIdle";

// Compares the stored bytes, not the values: 0.0 and -0.0 differ here although == calls them
// equal, and the smallest rounding difference between the two devices shows.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A copy without a curl client has nothing to pump. The zero wait handles what is ready and does
// not hold up the frame loop, which both copies share.
void PumpNetwork(Game& g) {
    if (auto* http = g.app->Find<engine::CurlHttpClient>())
        http->WaitForActivity(std::chrono::milliseconds(0));
}

}  // namespace

OnlinePair::~OnlinePair() {
    // The second copy uses the first one's servers: it goes first.
    games_[1].reset();
    games_[0].reset();
}

std::unique_ptr<OnlinePair> OnlinePair::Create(const OnlinePairOptions& options, std::string& error) {
    std::unique_ptr<OnlinePair> pair(new OnlinePair());
    // The order matters: copy 0 is composed first, because copy 1 takes its server addresses from
    // the Settings of the running copy 0. That way both meet on the same servers, also when copy 0
    // started embedded ones. Separate data directories keep their accounts apart.
    for (int d = 0; d < 2; ++d) {
        Settings settings;
        settings.dataDir = options.dataDir / (d == 0 ? "a" : "b");
        settings.cacheDir = settings.dataDir / "cache";
        settings.serverBaseUrl =
            d == 0 ? options.serverUrl : pair->games_[0]->app->Get<Settings>().serverBaseUrl;
        settings.roomServerUrl =
            d == 0 ? options.roomServerUrl : pair->games_[0]->app->Get<Settings>().roomServerUrl;
        GameOptions game;
        // Doubling the seed leaves room for the device number, so neighbouring seeds share no
        // value: seed 3 gives 6 and 7, seed 4 gives 8 and 9.
        game.seed = options.seed * 2 + static_cast<uint64_t>(d);
        game.settings = settings;
        game.roomMessageCap = options.roomMessageCap;
        game.roomPendingBytes = options.roomPendingBytes;
        game.embeddedStartingCoins = options.startingCoins;
        std::optional<Game> composed = ComposeGame(std::move(game), error);
        if (!composed) return nullptr;
        pair->games_[d].emplace(std::move(*composed));
        if (!pair->games_[d]->app->Find<RoomClient>()) {
            error = "no room service to play online through";
            return nullptr;
        }
    }
    // Both sign in as their own guests through the start-up requests: devices that have been here
    // before, so the first-run login panel does not wait for a choice.
    for (auto& g : pair->games_) {
        PreferenceManager::Of(*g->app).IsNewUser(false);
        g->app->scenes().LoadSceneAsync("Home");
    }
    // Both copies have to be run together here, since each sign-in moves on only while its own
    // application gets frames.
    const bool signedIn = pair->RunUntil(
        [&] {
            return PreferenceManager::Of(*pair->games_[0]->app).IsLogin() &&
                   PreferenceManager::Of(*pair->games_[1]->app).IsLogin();
        },
        20000);
    if (!signedIn) {
        error = "the two copies could not sign in";
        return nullptr;
    }
    // A first sign-in opens the profile editor, which holds the sync back until it closes: these
    // devices keep their guest names.
    for (auto& g : pair->games_)
        if (auto* editor = g->app->world().FindObjectOfType<EditProfile>(true)) editor->Dismiss();
    // The tables come with the first sync after the sign-in, which runs on the home scene.
    const auto tables = [&](int d) {
        const ServerSession* s = ServerSession::Instance(*pair->games_[d]->app);
        return s && !s->OnlineClubs.empty();
    };
    // The answer has to come over the network, so this wait is the paced one: unpaced frames could
    // use up the limit before the server has replied.
    if (!pair->RunPaced([&] { return tables(0) && tables(1); }, 20000)) {
        error = "the two copies got no tables from the server";
        return nullptr;
    }
    // Read only now, because the ids and names belong to the accounts the sign-in has just set up.
    for (int d = 0; d < 2; ++d) {
        PreferenceManager& prefs = PreferenceManager::Of(*pair->games_[d]->app);
        pair->userIds_[d] = prefs.UserId();
        pair->names_[d] = prefs.UserName();
    }
    return pair;
}

// The pair's frame counter goes up even while a device is frozen, so it serves as one clock for
// both. A frozen device gets neither its frame nor its network pump. Device 0 runs before device 1
// within a frame.
void OnlinePair::Frame(double dt) {
    ++pairFrames_;
    for (int d = 0; d < 2; ++d)
        if (!frozen_[d]) FrameOnly(d, dt);
}

void OnlinePair::FrameOnly(int device, double dt) {
    games_[device]->app->Frame(dt);
    PumpNetwork(*games_[device]);
}

// The condition is tried before each frame, so one that already holds costs no frame, and once
// more after the last frame, so a change made by that frame still counts. The short sleep comes on
// every 64th round (i = 63, 127 and so on), which keeps long runs fast.
bool OnlinePair::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame();
        // Give the network threads a moment when nothing is left to do on this one.
        if (i % 64 == 63) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return done();
}

// Works like RunUntil but sleeps at least a millisecond after every frame. A limit of 20000 frames
// therefore allows 20 seconds or more of real time, which waits for a server's answer need.
bool OnlinePair::RunPaced(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

PlayManager* OnlinePair::Manager(int device) const {
    return PlayManager::Instance(*games_[device]->app);
}

// Clears the last match away, brings both devices into a new one and leaves them with running
// managers and hooked callbacks. On false, `error` names the step that failed and the match must
// not be played.
bool OnlinePair::Begin(const OnlineMatchSetup& setup, int /*index*/, std::string& error) {
    outcome_ = {};
    sceneAsked_ = {};
    // -1 means that no device has been found to be the later one yet.
    lateDevice_ = -1;
    for (auto& g : games_) {
        g->app->scenes().Register(kIdleScene, [](engine::Application&) {});
        g->app->scenes().LoadSceneAsync(kIdleScene);
    }
    const auto idle = [&](int d) { return games_[d]->app->scenes().activeSceneName() == kIdleScene; };
    // A manager exists only as long as its match scene, so the wait covers both the old managers
    // going and the idle scene becoming active. Otherwise a later look at Manager could find the
    // last match's one.
    if (!RunUntil([&] { return !Manager(0) && !Manager(1) && idle(0) && idle(1); }, 2000)) {
        error = "the last match's scene did not close";
        return false;
    }
    // A match a test drove itself ends with both devices still in its room, where a search would
    // stay instead of finding the next one.
    if (!LeaveRooms()) {
        error = "the last match's room was not left";
        return false;
    }
    // Both devices enter through the matching screen on the table of the setup's fee: the first one
    // searches and opens a room, the second one joins it; each asks the server for the match.
    // A device's screen goes with the scene it was opened on: once one device's match scene runs,
    // its view is gone while the other may still be matching, so every look at a view checks that
    // it still lives.
    std::array<CarromOnline::MatchingView*, 2> views{};
    // The tokens expire with the views, which lets the checks below test a raw pointer in `views`
    // before using it.
    std::array<std::weak_ptr<const void>, 2> viewAlive;
    for (int d = 0; d < 2; ++d) {
        engine::Application& app = *games_[d]->app;
        const ServerSession* session = ServerSession::Instance(app);
        // The session pointer is fetched once, before the wait. When it is null the condition
        // can't come true, and the wait ends in the error after its frame limit.
        if (!RunPaced([&] { return session && !session->OnlineClubs.empty(); }, 20000)) {
            error = "no tables came with the sync";
            return false;
        }
        // The table is chosen by its exact entry fee; with several of the same fee the first one
        // is taken.
        const auto table = std::find_if(session->OnlineClubs.begin(), session->OnlineClubs.end(),
                                        [&](const OnlineClub& c) { return c.fee == setup.entryFee; });
        if (table == session->OnlineClubs.end()) {
            error = "no table with the entry fee " + std::to_string(setup.entryFee);
            return false;
        }
        PreferenceManager& prefs = PreferenceManager::Of(app);
        prefs.GameType(std::string(Constant::GameType::ONLINE));
        prefs.GameStyle(static_cast<int>(setup.style));
        prefs.OnlineRoomName(std::nullopt);
        OnlineClubView& tables = OnlineClubView::Open(app);
        views[d] = tables.matchingView;
        viewAlive[d] = views[d]->LifetimeToken();
        // The callback below runs in later frames, so it keeps its own copy of the setup instead
        // of a reference to the caller's.
        const OnlineMatchSetup copy = setup;
        engine::Application* a = &app;
        // Takes over the view's request to load a scene. The session's settings are read at that
        // moment, then the test's turn time, computer level and arrangement are laid over them,
        // and the scene is registered under this code's own name with those settings built in.
        views[d]->loadScene = [this, a, copy, d](const std::string& scene) {
            CarromOnline::OnlineMatchSettings s = CarromOnline::SessionSettings(*a);
            if (scene != Constant::SceneName::Online) return;  // a bot: stays on the matching screen
            s.playerTurnTime = copy.playerTurnTime;
            s.computer = d == 0 ? copy.levelA : copy.levelB;
            s.arrangement = copy.arrangement;
            a->scenes().Register(
                kSceneName, [s](engine::Application& b) { CarromOnline::BuildOnlineScene(b, s, false); });
            a->scenes().LoadSceneAsync(kSceneName);
            sceneAsked_[d] = true;
            // The device that asks second is the late one. If device 1 asks first, sceneAsked_[0]
            // is still false and nothing is set; when device 0 asks, it finds sceneAsked_[1] true
            // and lateDevice_ becomes 0. The test for a negative value keeps that first finding.
            if (sceneAsked_[1 - d] && lateDevice_ < 0) lateDevice_ = d;
        };
        const OnlineClub club = *table;
        views[d]->Show(club);
        // Device 1 must not start its search until device 0 is in a room, or there might be no
        // room for it to join yet.
        if (d == 0 && !RunPaced([&] { return games_[0]->app->Get<RoomClient>().InRoom(); }, 20000)) {
            error = "the first device found no room (matching phase " +
                    std::to_string(static_cast<int>(views[0]->phase())) +
                    (views[0]->Alerts().empty() ? std::string() : ", " + views[0]->Alerts().front()) + ")";
            return false;
        }
    }
    // The lifetime test has to come first: it keeps the view from being touched after its scene
    // has gone.
    const auto alerted = [&](int d) { return !viewAlive[d].expired() && !views[d]->Alerts().empty(); };
    const auto failed = [&] { return alerted(0) || alerted(1); };
    // The second device handed its match is held back for the setup's late frames, before its scene
    // loads and while the first one's runs.
    int lateFramesLeft = setup.lateDeviceFrames;
    const bool holdsBack = setup.lateDeviceFrames > 0;
    const auto holdBackTheLate = [&] {
        // Runs once before each frame of the wait. With 3 late frames the tests see 3, 2 and 1 and
        // freeze the device for three frames; the fourth sees 0 and lets it go.
        if (holdsBack && lateDevice_ >= 0) frozen_[lateDevice_] = lateFramesLeft-- > 0;
    };
    // The wait ends on success or on an alert, so the alert is tested again afterwards: a device
    // that reported a problem makes the meeting fail even if both managers exist.
    const bool met = RunPaced(
                         [&] {
                             holdBackTheLate();
                             return (Manager(0) && Manager(1)) || failed();
                         },
                         20000) &&
                     !failed();
    // The wait may have ended while the device was still held, and a device left frozen would get
    // no more frames from Frame.
    if (holdsBack && lateDevice_ >= 0) frozen_[lateDevice_] = false;
    if (!met) {
        error = "the two devices did not meet through the matching screen";
        for (int d = 0; d < 2; ++d)
            if (alerted(d)) error += ": " + views[d]->Alerts().front();
        return false;
    }
    const std::string& idA = GameUtility::Instance(*games_[0]->app)->matchId;
    const std::string& idB = GameUtility::Instance(*games_[1]->app)->matchId;
    // Two running managers do not prove that the devices play each other; only the same, non-empty
    // match id from the server does.
    if (idA.empty() || idA != idB) {
        error = "the two devices got different matches from the server (" + idA + ", " + idB + ")";
        return false;
    }
    matchId_ = idA;
    outcome_.matchId = matchId_;
    if (!RunUntil([&] { return Manager(0) && Manager(1); }, 2000)) {
        error = "the Online scene did not start";
        return false;
    }
    // The callbacks write straight into outcome_, which is why Begin resets it before hooking them
    // and why Current can be watched while the match runs.
    for (int d = 0; d < 2; ++d) {
        PlayManager& m = *Manager(d);
        DeviceReport& report = outcome_.devices[d];
        m.onBoardLoaded = [&report](const CarromOnline::BoardRecord& r) { report.boards.push_back(r); };
        m.onResult = [&report](int winner, int loser, bool left) {
            report.winnerId = winner;
            report.loserId = loser;
            report.left = left;
        };
        m.onReported = [&report](int code, const std::string& answer) {
            report.reportCode = code;
            // A reply without a body is stored as visible text, so it can be told apart in the
            // report.
            report.reportAnswer = answer.empty() ? "(empty)" : answer;
        };
        // Called after the hooks above are set, so a setup can add its own or replace these before
        // the next frame runs.
        if (setup.prepare) setup.prepare(m, d);
    }
    return true;
}

// Snapshots are matched by their identity: a device that was away while one was written never
// loaded it, and that one is not compared.
void OnlinePair::CompareBoards() {
    const auto& a = outcome_.devices[0].boards;
    const auto& b = outcome_.devices[1].boards;
    outcome_.boardsCompared = 0;
    outcome_.boardsEqual = 0;
    // Goes through device 0's records and looks up the same key on device 1. A board just one of
    // them loaded raises neither count, so 10 records against 9 matching ones give 9 comparisons.
    for (const CarromOnline::BoardRecord& ra : a) {
        const auto it = std::find_if(b.begin(), b.end(), [&](const auto& rb) { return rb.key == ra.key; });
        if (it == b.end()) continue;
        const CarromOnline::BoardRecord& rb = *it;
        ++outcome_.boardsCompared;
        // The equal sizes are also what makes indexing rb.positions in the loop below valid.
        bool equal = ra.positions.size() == rb.positions.size() && ra.statuses == rb.statuses &&
                     ra.collectorIds == rb.collectorIds && ra.nextTurn == rb.nextTurn;
        for (size_t i = 0; equal && i < ra.positions.size(); ++i) {
            const engine::Vec3 p = ra.positions[i], q = rb.positions[i];
            // Each device sees the board from its own side, so the other's coordinates must be the
            // exact negatives: (1.5, -2, 0.25) here matches (-1.5, 2, -0.25) there.
            equal = SameBits(p.x, -q.x) && SameBits(p.y, -q.y) && SameBits(p.z, -q.z);
        }
        if (equal) ++outcome_.boardsEqual;
    }
}

// Plays one match from matching to settlement. A failed Begin comes back as an outcome with
// `error` set and no results gathered.
OnlineMatchOutcome OnlinePair::Play(const OnlineMatchSetup& setup, int index) {
    std::string error;
    if (!Begin(setup, index, error)) {
        outcome_.error = error;
        return outcome_;
    }
    const double start = games_[0]->app->time().time;
    // The match is over when both devices have shown a winner and both have had an answer to their
    // report, where code 0 stands for no answer yet. Past maxGameSeconds on device 0's game clock
    // it ends regardless.
    const auto over = [&] {
        const auto& d = outcome_.devices;
        const bool shown = d[0].winnerId && d[1].winnerId;
        const bool answered = d[0].reportCode != 0 && d[1].reportCode != 0;
        return (shown && answered) || games_[0]->app->time().time - start > setup.maxGameSeconds;
    };
    RunUntil(over, 100'000'000);
    const auto& d = outcome_.devices;
    // Both devices must have shown a winner for the match to be finished; winnerId is filled only
    // when they name the same one.
    outcome_.finished = d[0].winnerId && d[1].winnerId;
    outcome_.gameSeconds = games_[0]->app->time().time - start;
    if (d[0].winnerId && d[1].winnerId && *d[0].winnerId == *d[1].winnerId) outcome_.winnerId = d[0].winnerId;
    // The counters are read before the rooms are left. A manager that has gone adds zero.
    // bytesQueued is the client's running total, not this match's share.
    for (int i = 0; i < 2; ++i) {
        PlayManager* m = Manager(i);
        outcome_.shots += m ? m->ShotCount() : 0;
        outcome_.devices[i].refusedEvents = m ? m->RefusedEvents() : 0;
        outcome_.devices[i].timeOuts = m ? m->TimeOuts() : 0;
        outcome_.devices[i].bytesQueued = games_[i]->app->Get<RoomClient>().BytesQueued();
    }
    // Settled once: one report paid, the other told the match was settled already.
    int ok = 0, already = 0;
    // Only answers with code 200 count. One "OK" and one "settled already" make the match settled;
    // two of the same kind do not.
    for (const DeviceReport& r : d) {
        if (r.reportCode != 200) continue;
        if (r.reportAnswer.find("\"OK\"") != std::string::npos) ++ok;
        if (r.reportAnswer.find("settled already") != std::string::npos) ++already;
    }
    outcome_.settled = ok == 1 && already == 1;
    CompareBoards();
    // The result is not needed here, since the next Begin leaves the rooms again and reports a
    // failure.
    LeaveRooms();
    return outcome_;
}

// Asks both clients to leave before waiting for either. If neither is in a room, it returns true
// without running a frame.
bool OnlinePair::LeaveRooms() {
    for (auto& g : games_) {
        RoomClient& client = g->app->Get<RoomClient>();
        if (client.InRoom()) client.LeaveRoom(false);
    }
    return RunUntil(
        [&] {
            return !games_[0]->app->Get<RoomClient>().InRoom() && !games_[1]->app->Get<RoomClient>().InRoom();
        },
        20000);
}

namespace {

// Takes the value at index p * n, rounded down and capped at the last one. Of 10 sorted values,
// 0.5 picks index 5 and 0.99 picks index 9; none give 0. The list is passed by value because it
// gets sorted.
double Percentile(std::vector<std::uint64_t> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return static_cast<double>(
        v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))]);
}

// One match at the display's pace: every streamed position's trip from the shooter's physics step
// to the watcher's board, in frames, and what the men's stream costs against one message a frame.
int MeasureStream(OnlinePair& pair, const OnlineSimOptions& options) {
    OnlineMatchSetup setup;
    setup.style = options.style;
    setup.levelA = options.p1;
    setup.levelB = options.p2;
    std::map<std::tuple<int, int, int>, std::uint64_t> sent;  // (device, man, message) -> pair frame
    std::vector<std::uint64_t> lags;
    // These hooks refer to this function's local variables, so the pair must run no frames after
    // it returns; the caller destroys the pair next.
    setup.prepare = [&](PlayManager& m, int device) {
        m.settings.measureStream = true;
        m.onStreamSent = [&, device](int viewId, int messageId) {
            sent.emplace(std::make_tuple(device, viewId, messageId), pair.PairFrames());
        };
        m.onStreamShown = [&, device](int viewId, int messageId) {
            // What this device shows was sent by the other one, hence 1 - device. A position sent
            // in pair frame 120 and shown in 123 gives a lag of 3, and erasing the entry counts it
            // once.
            const auto it = sent.find(std::make_tuple(1 - device, viewId, messageId));
            if (it == sent.end()) return;
            lags.push_back(pair.PairFrames() - it->second);
            sent.erase(it);
        };
    };
    std::string error;
    if (!pair.Begin(setup, 0, error)) {
        std::cerr << "simulate --online: " << error << "\n";
        return 1;
    }
    // A turn's message ids start again: what was not shown by then never will be.
    for (int d = 0; d < 2; ++d) {
        // Begin's own callback is kept and called first, so boards are still recorded. Without the
        // clearing, emplace would keep an old entry when its id is used again, and the lag would
        // be measured from the wrong frame.
        auto previous = pair.Manager(d)->onBoardLoaded;
        pair.Manager(d)->onBoardLoaded = [&, previous](const CarromOnline::BoardRecord& r) {
            if (previous) previous(r);
            sent.clear();
        };
    }
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    const auto frame = std::chrono::microseconds(16667);
    // streamLatencySeconds is how long to measure, in real time; the loop stops earlier once both
    // devices have a winner.
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
               options.streamLatencySeconds &&
           !(pair.Current().devices[0].winnerId && pair.Current().devices[1].winnerId)) {
        pair.Frame(1.0 / 60);
        // Due times are added up from the start rather than from the current time, so a slow frame
        // is caught up by shorter sleeps and the average pace holds.
        next += frame;
        std::this_thread::sleep_until(next);
    }
    int shots = 0;
    PlayManager::StreamCost cost;
    for (int d = 0; d < 2; ++d) {
        shots += pair.Manager(d)->ShotCount();
        const auto& c = pair.Manager(d)->Cost();
        cost.manEvents += c.manEvents;
        cost.manBytes += c.manBytes;
        cost.frames += c.frames;
        cost.batchedBytes += c.batchedBytes;
    }
    // With no shots the factor is 0, so the per-shot figures become 0 instead of dividing by zero.
    const double perShot = shots > 0 ? 1.0 / shots : 0;
    nlohmann::json j;
    j["shots"] = shots;
    j["stream_positions_shown"] = lags.size();
    j["stream_lag_frames_p50"] = Percentile(lags, 0.5);
    j["stream_lag_frames_p99"] = Percentile(lags, 0.99);
    j["stream_lag_frames_max"] = lags.empty() ? 0 : *std::max_element(lags.begin(), lags.end());
    j["men_stream_bytes_per_shot"] = static_cast<double>(cost.manBytes) * perShot;
    j["men_stream_events_per_shot"] = static_cast<double>(cost.manEvents) * perShot;
    j["batched_bytes_per_shot"] = static_cast<double>(cost.batchedBytes) * perShot;
    // The batched alternative sends one message a frame, so its frame count is its message count.
    j["batched_messages_per_shot"] = static_cast<double>(cost.frames) * perShot;
    std::cout << j.dump() << "\n";
    return 0;
}

}  // namespace

// Returns 0 when everything checked out, 1 when the pair or a match could not be set up, and 3
// when the matches ran but a check on their results failed.
int RunOnlineSimulator(const OnlineSimOptions& options) {
    const fs::path root = fs::temp_directory_path() / ("carrom-online-sim-" + std::to_string(::getpid()));
    // Process ids are used again, so a directory left by an earlier run is removed first; the two
    // copies then start without saved data.
    fs::remove_all(root);
    OnlinePairOptions pairOptions;
    pairOptions.dataDir = root;
    pairOptions.serverUrl = options.serverUrl;
    pairOptions.roomServerUrl = options.roomServerUrl;
    pairOptions.seed = options.seed;
    std::string error;
    const auto wallStart = std::chrono::steady_clock::now();
    auto pair = OnlinePair::Create(pairOptions, error);
    if (!pair) {
        std::cerr << "simulate --online: " << error << "\n";
        fs::remove_all(root);
        return 1;
    }
    // A positive duration switches to the measurement: one match, printed as JSON whatever
    // options.json says, with options.games unused.
    if (options.streamLatencySeconds > 0) {
        const int code = MeasureStream(*pair, options);
        // The games are closed before their data directory is deleted.
        pair.reset();
        fs::remove_all(root);
        return code;
    }
    int p1Wins = 0, p2Wins = 0, unfinished = 0, turns = 0, equalTurns = 0, settled = 0, shots = 0,
        timeOuts = 0;
    std::uint64_t bytes = 0;
    double gameSeconds = 0;
    for (int i = 0; i < options.games; ++i) {
        OnlineMatchSetup setup;
        setup.style = options.style;
        setup.levelA = options.p1;
        setup.levelB = options.p2;
        // The clients count bytes over their whole life, so a match's share is the difference of
        // two totals: 5000 before and 12000 after give 7000. Matching traffic is included, while
        // leaving the room at the end of Play falls after the second reading.
        const std::uint64_t before = pair->Device(0).app->Get<CarromOnline::RoomClient>().BytesQueued() +
                                     pair->Device(1).app->Get<CarromOnline::RoomClient>().BytesQueued();
        const OnlineMatchOutcome o = pair->Play(setup, i);
        if (!o.error.empty()) {
            std::cerr << "simulate --online: match " << i + 1 << ": " << o.error << "\n";
            fs::remove_all(root);
            return 1;
        }
        const std::uint64_t after = o.devices[0].bytesQueued + o.devices[1].bytesQueued;
        bytes += after - before;
        turns += o.boardsCompared;
        equalTurns += o.boardsEqual;
        settled += o.settled ? 1 : 0;
        shots += o.shots;
        gameSeconds += o.gameSeconds;
        // The larger count is taken, not the sum, so a time-out noted by both devices is not
        // counted twice.
        timeOuts += std::max(o.devices[0].timeOuts, o.devices[1].timeOuts);
        if (!o.finished)
            ++unfinished;
        else if (o.winnerId == pair->UserId(0))
            ++p1Wins;
        else
            ++p2Wins;
        if (!options.json)
            std::cout << "match " << i + 1 << ": "
                      << (o.finished ? (o.winnerId == pair->UserId(0) ? "p1 won" : "p2 won") : "unfinished")
                      << " after " << o.shots << " shots, boards equal after " << o.boardsEqual << "/"
                      << o.boardsCompared << " turns" << (o.settled ? ", settled" : ", NOT settled")
                      << (o.devices[0].timeOuts ? ", " + std::to_string(o.devices[0].timeOuts) + " time-outs"
                                                : "")
                      << "\n";
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double perShot = shots > 0 ? static_cast<double>(bytes) / shots : 0;
    if (options.json) {
        nlohmann::json j;
        j["games"] = options.games;
        j["p1_wins"] = p1Wins;
        j["p2_wins"] = p2Wins;
        j["draws"] = 0;
        j["unfinished"] = unfinished;
        j["avg_shots"] = options.games > 0 ? static_cast<double>(shots) / options.games : 0;
        j["turns"] = turns;
        j["boards_equal_turns"] = equalTurns;
        j["results_settled"] = settled;
        j["time_outs"] = timeOuts;
        j["bytes_per_shot"] = perShot;
        // Game seconds per real second: 600 seconds played in 30 give 20. The real time includes
        // creating the pair and signing in.
        j["sim_per_wall"] = wall > 0 ? gameSeconds / wall : 0;
        j["wall_seconds"] = wall;
        std::cout << j.dump() << "\n";
    } else {
        std::cout << "online: " << options.games << " matches, p1 " << p1Wins << ", p2 " << p2Wins
                  << ", unfinished " << unfinished << "; boards equal after " << equalTurns << "/" << turns
                  << " turns; " << settled << " settled; " << static_cast<long>(perShot)
                  << " bytes per shot; " << wall << " s\n";
    }
    pair.reset();
    fs::remove_all(root);
    // Success needs every match finished, every compared board equal and every match settled; one
    // miss gives 3.
    return unfinished == 0 && equalTurns == turns && settled == options.games ? 0 : 3;
}

}  // namespace Carrom
