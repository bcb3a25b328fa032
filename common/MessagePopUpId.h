#pragma once
// The match messages every play mode shows through MessageManager, with their texts.
#include <optional>
#include <string_view>

namespace Carrom {

enum class MessagePopUpId {
    GAME_START = 0,
    QUEEN_POCKED = 1,
    QUEEN_COVERED = 2,
    QUEEN_NOT_COVERED = 3,
    AWESOME = 4,
    EXCELLENT = 5,
    MARVELLOUS = 6,
    FOUL_STRICKER_POCKED = 7,
    FOUL_WORNG_MEN = 8,
    FOUL_QUEEN_POCKED = 9,
    FOUL_TOUCH_WITH_MEN = 10,
    WINNER = 11,
    LOSE = 12,
    GAME_CONTINUE = 13,
    INVALID_SEQUENCE = 14,
};
constexpr int kMessagePopUpIdCount = 15;

// What the popup says for the id.
constexpr std::string_view MessageText(MessagePopUpId id) {
    switch (id) {
        case MessagePopUpId::GAME_START:
            return "GAME STARTING...";
        case MessagePopUpId::QUEEN_POCKED:
            return "QUEEN POCKED";
        case MessagePopUpId::QUEEN_COVERED:
            return "QUEEN COVERED";
        // The id says covered, the players read "not pocked": the queen went back to the board.
        case MessagePopUpId::QUEEN_NOT_COVERED:
            return "QUEEN NOT POCKED";
        case MessagePopUpId::AWESOME:
            return "AWESOME";
        case MessagePopUpId::EXCELLENT:
            return "EXCELLENT";
        case MessagePopUpId::MARVELLOUS:
            return "MARVELLOUS";
        case MessagePopUpId::FOUL_STRICKER_POCKED:
            return "FOUL";
        case MessagePopUpId::FOUL_WORNG_MEN:
            return "FOUL WRONG MEN";
        case MessagePopUpId::FOUL_QUEEN_POCKED:
            return "FOUL QUEEN POCKED";
        case MessagePopUpId::FOUL_TOUCH_WITH_MEN:
            return "FOUL TOUCH WITH MEN";
        case MessagePopUpId::WINNER:
            return "WINNER";
        case MessagePopUpId::LOSE:
            return "LOSE";
        case MessagePopUpId::GAME_CONTINUE:
            return "GAME CONTINUE...";
        case MessagePopUpId::INVALID_SEQUENCE:
            return "INVALID_SEQUENCE";
    }
    return "";
}

// GAME_START and GAME_CONTINUE open a match; every other message reports a shot.
constexpr bool IsGameStartMessage(MessagePopUpId id) {
    return id == MessagePopUpId::GAME_START || id == MessagePopUpId::GAME_CONTINUE;
}

// Ids arrive as integers from the other device; anything outside 0..14 is refused.
constexpr std::optional<MessagePopUpId> ToMessagePopUpId(int value) {
    if (value < 0 || value >= kMessagePopUpIdCount) return std::nullopt;
    return static_cast<MessagePopUpId>(value);
}

}  // namespace Carrom
