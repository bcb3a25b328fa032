/*
 * Answers GET requests by choosing a handler from the "action" field and reading files below the
 * data directory. Serve sends pictures to Picture, which turns a missing file into a 404, and the
 * two text pages to Page, which falls back to the HTML constants below. Both go through ReadFile,
 * whose empty optional stands for every reason a file cannot be used. Nothing is cached, so a
 * replaced file shows with the next request.
 */
#include "services/gameserver/PublicPages.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Carrom::GameServer {

namespace {

constexpr const char* kRules = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Carrom rules</title></head><body>
<h1>How to play</h1>
<p>Place your striker on your baseline, aim, pull back and release to flick it. Drive the men into the
four corner pockets.</p>
<h2>Black &amp; White</h2>
<p>Each player owns one colour and must pocket all of it. The queen must be covered: pocket one of your
own men right after the queen, or she returns to the centre. Pocketing the striker, or a man of the
other colour, is a foul and costs one of your pocketed men.</p>
<h2>Free Style</h2>
<p>Every man scores for the shooter: black 10, white 20, the queen 50. The first player to the target
wins.</p>
<h2>Online tables</h2>
<p>Each table has an entry fee, charged when the match starts, and a prize paid to the winner. You have
15 seconds for each shot; a player who runs out of time four times loses the match.</p>
</body></html>
)HTML";

constexpr const char* kPrivacyPolicy = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Privacy policy</title></head><body>
<h1>Privacy policy</h1>
<p>This server stores what the game needs to run your account: your player name, picture choice,
country and state, coin balance and its history, matches, rewards, friends, the device identifier,
version and push token your device sends, and advertising impressions and clicks.</p>
<p>Sign-in tokens are stored only in a one-way hashed form. If you sign in with Facebook, only your
Facebook user id and the ids of friends who also play are kept.</p>
<p>Nothing is sold to anyone. Ask the operator of this server to delete your account and its data.</p>
</body></html>
)HTML";

HttpReply NotFound(const char* what) {
    return {404, "text/plain; charset=utf-8", std::string(what) + "\n", "not found"};
}

// Gives nullopt when the path is not a regular file, is larger than maxBytes or cannot be opened;
// a file of exactly maxBytes is accepted. The error_code overloads report file system errors
// through ec instead of throwing.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    // An empty file leaves the stream empty, so the result is an empty string and not nullopt; an
    // empty custom page therefore replaces the built-in one.
    text << file.rdbuf();
    return text.str();
}

}  // namespace

HttpReply PublicPages::Serve(const FormFields& query) const {
    const auto action = query.Get("action").value_or("");
    if (action == "getImage") return Picture(query);
    if (action == "rules") return Page("rules", kRules);
    if (action == "privacy_policy") return Page("privacy_policy", kPrivacyPolicy);
    return NotFound("No such page.");
}

HttpReply PublicPages::Picture(const FormFields& query) const {
    if (query.Get("image_type").value_or("") != "USER") return NotFound("No such picture.");
    // The key becomes part of a file name: only a plain positive number is accepted.
    const auto key = query.Get("key").value_or("");
    std::uint32_t id = 0;
    // The whole key must be consumed: "12a" stops at the letter, "-1" and "+5" do not parse as
    // unsigned, and "4294967296" is out of range for 32 bits.
    const auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
    if (key.empty() || ec != std::errc() || ptr != key.data() + key.size() || id == 0)
        return NotFound("No such picture.");
    // The file name is made from the parsed number, not from the key's text, so "007" reads 7.png.
    const auto bytes =
        ReadFile(std::filesystem::path(dataDir_) / "images" / "USER" / (std::to_string(id) + ".png"),
                 kMaxPictureBytes);
    if (!bytes) return NotFound("No such picture.");
    return {200, "image/png", *bytes, "picture " + std::to_string(id)};
}

// The name is joined into a path unchecked, so it must stay one of the literals Serve passes and
// never come from the request. A custom file over 1 MiB counts as absent and the built-in text is
// served.
HttpReply PublicPages::Page(const std::string& name, const char* builtIn) const {
    const auto custom = ReadFile(std::filesystem::path(dataDir_) / "pages" / (name + ".html"), 1024 * 1024);
    return {200, "text/html; charset=utf-8", custom ? *custom : std::string(builtIn), "page " + name};
}

}  // namespace Carrom::GameServer
