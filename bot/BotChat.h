#pragma once
// The bot's chat: the three lists of lines and emoji it picks from, and whether a moment leads to a
// line (1 in 50), an emoji (1 in 50) or nothing. The lines show in the opponent's bubble exactly as a
// person's would.
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Random;
}

namespace CarromOnlineBot {

struct BotChatLine {
    std::string text;  // the line, or the emoji number
    bool isText = true;
};

class BotChat {
public:
    // `action`: "SAD" after the bot's foul, "NORMAL" when the user's shot gave it a man, anything
    // else at a turn's start.
    static std::optional<BotChatLine> Decide(std::string_view action, engine::Random& random);
};

}  // namespace CarromOnlineBot
