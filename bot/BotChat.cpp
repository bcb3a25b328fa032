/*
 * One draw from 0 to 49 settles whether the bot speaks, and a second picks the entry when it does.
 * Both come from the caller's generator, so a silent call asks it for one number and a speaking
 * call for two.
 */
#include "bot/BotChat.h"

#include <array>
#include <vector>

#include "engine/core/Random.h"

namespace CarromOnlineBot {

namespace {

struct ChatList {
    std::vector<const char*> lines;
    std::vector<int> emoji;
};

// The lists are function statics, so the returned reference outlives the call. The match is exact
// and case-sensitive: "sad" or an empty action gets the last list.
const ChatList& ListFor(std::string_view action) {
    static const ChatList normal{
        {"Ooops!", "Good Bye!", "Bad Luck!", "Sorry!", "Hello", "Great Shot", "I Love Carrom!", "Good Luck!",
         "Thanks!", "Well Played!", "I Am Lucky", "All The Best!"},
        {1, 2, 3, 4, 5, 6, 7, 8}};
    static const ChatList sad{{"Ooops!", "Good Bye!", "Bad Luck!", "Sorry!"}, {5, 6, 7, 8}};
    static const ChatList other{{"Hello", "Great Shot", "I Love Carrom!", "Good Luck!", "Thanks!",
                                 "Well Played!", "I Am Lucky", "All The Best!"},
                                {1, 2, 3, 4, 8}};
    if (action == "SAD") return sad;
    if (action == "NORMAL") return normal;
    return other;
}

}  // namespace

std::optional<BotChatLine> BotChat::Decide(std::string_view action, engine::Random& random) {
    const int d = random.Range(0, 50);
    if (d != 1 && d != 25) return std::nullopt;
    const ChatList& list = ListFor(action);
    if (d == 1) return BotChatLine{list.lines[random.Range(0, static_cast<int>(list.lines.size()))], true};
    return BotChatLine{std::to_string(list.emoji[random.Range(0, static_cast<int>(list.emoji.size()))]),
                       false};
}

}  // namespace CarromOnlineBot
