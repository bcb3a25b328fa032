#pragma once
// Words every play mode, the menus and the server client share.
#include <optional>
#include <string>
#include <string_view>

namespace Carrom {

enum class MenType { WHITE = 0, BLACK = 1, QUEEN = 2 };
// NOT_POCKED: on the board; POCKED: collected; COVERED: the queen, collected and covered.
enum class MenStatus { NOT_POCKED = 0, POCKED = 1, COVERED = 2 };
enum class PlayerType { BOT = 0, USER = 1 };
enum class PlayerStatus { None = 0, Ready = 1 };
enum class OnStartMatchRoomStatus { None = 0, StartMatch = 1 };
// The phase of an online room and the turn state of a bot match.
enum class RoomStatus {
    None = 0,
    GameStart = 1,
    Idle = 2,
    TurnStart = 3,
    TurnEnd = 4,
    GameEnd = 5,
    TurnContinue = 6
};
// What the home scene opens on return from a match.
enum class ViewId { NONE = 0, HOME = 1, TRICK_SHOT = 2 };
enum class FooterTab { MORE_GAMES = 0, FRIENDS = 1, HOME = 2, LEADERBOARD = 3, STORE = 4 };

std::string_view ToString(MenType t);
std::string_view ToString(MenStatus s);
std::string_view ToString(PlayerType t);
std::string_view ToString(RoomStatus s);
// Parsing refuses anything but the exact name.
std::optional<MenType> ParseMenType(std::string_view name);
std::optional<MenStatus> ParseMenStatus(std::string_view name);

}  // namespace Carrom
