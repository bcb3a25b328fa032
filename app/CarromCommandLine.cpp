/*
 * Declares the program's options on a CLI11 app and checks the rules between them.
 * AddCarromOptions binds the options to fields of one CarromOptions, which CLI11 fills later,
 * while it parses; the object must therefore stay in place until parsing is over. Checks on a
 * single value run during the parse, and CheckCarromOptions is meant for afterwards, when the
 * whole set is known. Server addresses and folders are not interpreted here but passed on as text
 * in `settingsArgs`.
 */
#include "app/CarromCommandLine.h"

#include "ads/CarromLink.h"

#include <algorithm>
#include <cctype>

namespace Carrom {

namespace fs = std::filesystem;

void AddCarromOptions(CLI::App& app, CarromOptions& o) {
    app.description(
        "The carrom game. Opens the portrait window on the home screen; --headless runs without one.\n"
        "Without a configured game server it runs its own inside this process, on a loopback port.");
    app.add_flag("--headless", o.headless, "run without a window (needs --frames, or --demo)");
    // Both ends of the range are allowed. The field stays empty when the option is absent, which
    // is how CheckCarromOptions tells that no frame count was given.
    app.add_option("--frames", o.frames, "run this many frames, then exit")->check(CLI::Range(1, kMaxFrames));
    app.add_option("--screenshot", o.screenshot, "save the last frame as PNG (needs --frames)")
        ->check([](const std::string& v) {
            // A CLI11 check accepts with an empty string and refuses with a message. The
            // comparison is case-sensitive, so "shot.PNG" is refused, and so is a bare ".png",
            // which has no extension as a path.
            return !v.empty() && fs::path(v).extension() == ".png"
                       ? std::string()
                       : "wants a file name ending in .png, not '" + v + "'";
        });
    app.add_option("--assets", o.assets, "look for pictures and data in this folder first")
        ->check(CLI::ExistingDirectory);
    app.add_option_function<std::string>(
        "--size",
        [&o](const std::string& v) {
            const size_t x = v.find('x');
            int w = 0, h = 0;
            try {
                size_t usedW = 0, usedH = 0;
                if (x == std::string::npos) throw std::invalid_argument("x");
                w = std::stoi(v.substr(0, x), &usedW);
                h = std::stoi(v.substr(x + 1), &usedH);
                // std::stoi stops quietly at the first character it cannot use, so the used
                // lengths must cover both halves. "540x960" has x = 3 and uses 3 and 3 characters;
                // "540x960x2" uses 3 of the 5 after the first x and is refused.
                if (usedW != x || usedH != v.size() - x - 1) throw std::invalid_argument("x");
            } catch (const std::exception&) {
                // A missing x, text that is no number and a number too large for int all end up as
                // zero, which the range test below turns into one message.
                w = h = 0;
            }
            if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
                throw CLI::ValidationError("--size", "wants WIDTHxHEIGHT in pixels (1 to " +
                                                         std::to_string(kMaxSide) + "), not '" + v + "'");
            // Stored only once both numbers have passed, so a refused value never leaves half a
            // size behind.
            o.width = w;
            o.height = h;
        },
        "window or frame size in pixels, WIDTHxHEIGHT (default 540x960)");
    app.add_option("--scene", o.scene, "start on another scene (Home, Local, BoardDemo)");
    app.add_flag("--frame-stats", o.frameStats,
                 "print the window loop's figures at the end: frames, first frame, CPU ms per frame");
    app.add_option("--online-room", o.onlineRoom,
                   "play an online match in this room with another copy of the game that names it too")
        ->check([](const std::string& v) {
            // The characters are taken as unsigned char because std::isalnum is undefined for
            // negative values, which plain char can have for non-ASCII bytes.
            const bool ok =
                !v.empty() && v.size() <= 40 && std::all_of(v.begin(), v.end(), [](unsigned char c) {
                    return std::isalnum(c) || c == '-' || c == '_';
                });
            return ok ? std::string() : std::string("a room name is 1 to 40 letters, digits, '-' or '_'");
        });
    // The membership check runs before the function, so anything other than "free" that arrives
    // there is "bw".
    app.add_option_function<std::string>(
           "--online-style", [&o](const std::string& v) { o.onlineFree = v == "free"; },
           "with --online-room or --bot-match: bw (black or white, the default) or free")
        ->check(CLI::IsMember({"bw", "free"}));
    // A name without dashes makes this a positional argument. The parse only validates; `link`
    // keeps the text as it was typed.
    app.add_option("link", o.link, "a carrom:// link to open: carrom://challenge/ROOM or carrom://room/CODE")
        ->check([](const std::string& v) {
            const CarromLink::Parsed parsed = CarromLink::Parse(v);
            return parsed.link ? std::string() : "'" + v + "' is not a link of the game: " + parsed.error;
        });
    app.add_option("--show-ad", o.showAd, "show one house ad once the home screen is ready, to look at it")
        ->check(CLI::IsMember({"banner", "centre", "interstitial", "rewarded"}));
    app.add_flag("--bot-match", o.botMatch,
                 "once signed in, ask the game server for a table match against a bot and play it");
    app.add_flag("--demo", o.demo,
                 "with --headless: play one computer-against-computer game, printing its shots");

    // Settings: checked by Settings::Load, which also reads the settings file.
    const auto setting = [&app, &o](const std::string& name, const std::string& key,
                                    const std::string& help) {
        // `key` is captured by value because the function runs during the parse, long after this
        // call has returned. With key "data-dir" and value "/tmp/x" it appends
        // "--data-dir=/tmp/x".
        return app.add_option_function<std::string>(
            name, [&o, key](const std::string& v) { o.settingsArgs.push_back("--" + key + "=" + v); }, help);
    };
    // Both spellings end up under the one key, so "--server URL" is passed on as
    // "--server-url=URL".
    setting("--server,--server-url", "server-url",
            "the game server's base URL, ending in /carrom/v1/ (https, or http on loopback)");
    setting("--probe-url", "probe-url", "the address the connectivity check asks");
    setting("--room-server,--room-server-url", "room-server-url",
            "the room service of online play, wss://HOST:PORT/ (ws on loopback); without one the game runs "
            "its own");
    setting("--data-dir", "data-dir", "where preferences, the device id and the embedded server's data live");
    setting("--cache-dir", "cache-dir", "where downloaded pictures are kept");
    setting("--ca-file", "ca-file", "trusted certificates for the game server (PEM)");
    setting("--settings", "settings", "settings file (JSON)");
    engine::AddLogLevelOption(app);

    CLI::App* simulate = app.add_subcommand("simulate", "computer against computer, headless");
    // The callback runs only if the subcommand was named, so the flag tells a simulation from a
    // normal start.
    simulate->callback([&o] { o.simulate = true; });
    CarromLocal::AddSimulatorOptions(*simulate, o.simulator);
    AddTrickShotCommand(app, o.trickShot);
}

// The subcommands are dealt with first, so the window and frame rules below do not apply to them.
// Only the first broken rule is reported.
std::string CheckCarromOptions(const CarromOptions& o) {
    if (o.simulate) return {};
    if (o.trickShot.selected) return CheckTrickShotCommand(o.trickShot);
    if (o.demo && !o.headless)
        return "--demo plays a computer-against-computer game headless: add --headless";
    if (o.headless && !o.frames && !o.demo) return "--headless runs a fixed number of frames: add --frames N";
    // This holds for --demo as well: "--headless --demo --screenshot a.png" passes the two rules
    // above and is stopped here.
    if (o.screenshot && !o.frames)
        return "--screenshot saves the last of a fixed number of frames: add --frames N";
    return {};
}

}  // namespace Carrom
