#pragma once
// Two copies of the game in one process playing online matches against each other through the real
// services: one game server and one room service (embedded in the first copy unless URLs are given),
// both copies signed in as their own guests. For each match both devices go through the matching
// screen on a random table (search, meet, ask the server for the same match) and load the "Online"
// scene; the computer opponent (or a test's own shot source) plays each device's shots. The
// simulator's `--online` mode and the online tests use it.
//
// Frames are stepped one copy after the other; the network runs on its own threads meanwhile.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameComposition.h"
#include "common/Constant.h"
#include "online/PlayManager.h"

namespace Carrom {

struct OnlinePairOptions {
    std::filesystem::path dataDir;  // each copy gets a folder under it
    std::string serverUrl;          // empty: the first copy embeds the game server
    std::string roomServerUrl;      // empty: the first copy embeds the room service
    uint64_t seed = 1;
    // Raised message caps of an embedded room service (its matches run faster than real time).
    int roomMessageCap = 50'000'000;
    // A copy that falls behind (a loaded machine) still gets the whole stream of a match that runs
    // hundreds of times faster than real time.
    int roomPendingBytes = 512 * 1024 * 1024;
    // Coins the embedded server's new accounts start with (enough for every table of a long run).
    int startingCoins = 1'000'000;
};

struct OnlineMatchSetup {
    Constant::GameStyle style = Constant::GameStyle::BLACK_OR_WHITE;
    std::optional<Constant::GameDifficulty> levelA = Constant::GameDifficulty::MEDIUM;
    std::optional<Constant::GameDifficulty> levelB = Constant::GameDifficulty::MEDIUM;
    int entryFee = 50;  // the smallest table
    int arrangement = -1;
    double playerTurnTime = 15.0;
    // The game time a match may take before it counts as unfinished.
    double maxGameSeconds = 36000;
    // Frames the second device handed its match runs none before its match scene loads, while the
    // first one's runs: a slower device that loads its match later (tests).
    int lateDeviceFrames = 0;
    // Called on each device's manager once its scene is built, before its first frame (tests).
    std::function<void(CarromOnline::PlayManager&, int device)> prepare;
};

// What one device saw of a match.
struct DeviceReport {
    std::vector<CarromOnline::BoardRecord> boards;
    std::optional<int> winnerId, loserId;
    bool left = false;
    int reportCode = 0;
    std::string reportAnswer;
    std::uint64_t bytesQueued = 0;
    int refusedEvents = 0;
    int timeOuts = 0;
};

struct OnlineMatchOutcome {
    bool finished = false;  // both devices showed a result
    std::string error;      // why the match could not be set up
    std::string matchId;
    std::optional<int> winnerId;
    int shots = 0;           // shots judged (by either device)
    int boardsCompared = 0;  // snapshots both devices loaded
    int boardsEqual = 0;     // of them, equal in a common frame bit for bit, collections equal
    bool settled = false;    // the server answered one report OK and the other "already done"
    double gameSeconds = 0;
    std::array<DeviceReport, 2> devices;
};

class OnlinePair {
public:
    // Composes both copies and signs both in; nullopt with `error` when that fails.
    static std::unique_ptr<OnlinePair> Create(const OnlinePairOptions& options, std::string& error);
    ~OnlinePair();

    // Plays one match to its end.
    OnlineMatchOutcome Play(const OnlineMatchSetup& setup, int index);

    // For tests that drive a match themselves: sets it up and returns once both scenes run.
    bool Begin(const OnlineMatchSetup& setup, int index, std::string& error);
    // One frame of each copy. `dt` is the game time of the frame.
    void Frame(double dt = 1.0 / 60);
    void FrameOnly(int device, double dt = 1.0 / 60);
    // A frozen copy runs no frames (Frame and RunUntil skip it), as an app stopped by its system.
    void Freeze(int device, bool frozen) { frozen_[device] = frozen; }
    // Frames until `done` holds or `maxFrames` pass; true when it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // The same with a millisecond of wall time per frame, for waits whose deadlines run on the frames'
    // time while the servers answer in wall time (the matching screen, the first sync).
    bool RunPaced(const std::function<bool()>& done, int maxFrames);
    CarromOnline::PlayManager* Manager(int device) const;
    Game& Device(int device) { return *games_[device]; }
    int UserId(int device) const { return userIds_[device]; }
    OnlineMatchOutcome& Current() { return outcome_; }
    // Compares what both devices loaded so far (fills boardsCompared and boardsEqual).
    void CompareBoards();
    // Frames of the two copies so far (one of each is one pair frame).
    std::uint64_t PairFrames() const { return pairFrames_; }

private:
    OnlinePair() = default;
    // Both devices leave their room, for the next match; true once neither is in one.
    bool LeaveRooms();

    std::array<std::optional<Game>, 2> games_;
    std::array<int, 2> userIds_{};
    std::array<bool, 2> frozen_{};
    std::uint64_t pairFrames_ = 0;
    std::array<std::string, 2> names_;
    OnlineMatchOutcome outcome_;
    std::string matchId_;
    // Which devices were handed their match in this Begin, and the second one (-1: none yet).
    std::array<bool, 2> sceneAsked_{};
    int lateDevice_ = -1;
};

// `carrom simulate --online`: plays `games` whole matches between two computer-driven copies and
// prints the local simulator's summary, with turns, boards_equal_turns, results_settled and
// bytes_per_shot in the JSON. Returns the process exit code.
struct OnlineSimOptions {
    int games = 1;
    Constant::GameDifficulty p1 = Constant::GameDifficulty::MEDIUM;
    Constant::GameDifficulty p2 = Constant::GameDifficulty::MEDIUM;
    Constant::GameStyle style = Constant::GameStyle::BLACK_OR_WHITE;
    uint64_t seed = 1;
    bool json = false;
    std::string serverUrl, roomServerUrl;
    // Plays at the display's pace (60 frames a second) for this many seconds and measures how many
    // frames a streamed position takes from the shooter's step to the watcher's board; 0: off.
    double streamLatencySeconds = 0;
};
int RunOnlineSimulator(const OnlineSimOptions& options);

}  // namespace Carrom
