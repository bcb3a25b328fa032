/*
 * Gathers the fixed strings that name modes, scenes, accounts, statuses and coin sources, together
 * with message texts, so that code comparing or showing them shares one spelling. The structs hold
 * static constexpr members and serve as scopes, so no instance is needed. Each string is a view of
 * a literal, which lives as long as the program, so a copied view never dangles. Style and
 * difficulty are enums instead, and the two ToString overloads turn them into names.
 */
#pragma once
#include <string_view>

namespace Carrom {

struct Constant {
    // The folder of the built-in avatar pictures, named by picture id.
    static constexpr std::string_view AvatarFolder = "UISprite/Avatar";

    // The numbers are written out because an enum class converts to and from an integer only by a
    // cast, which checks nothing: keep them stable wherever a style or level travels as a number.
    enum class GameStyle { BLACK_OR_WHITE = 0, FREE = 1 };
    // MASTER plans by search on copies of the board; the five below it are rule-based.
    enum class GameDifficulty { VERY_EASY = 0, EASY = 1, MEDIUM = 2, HARD = 3, VERY_HARD = 4, MASTER = 5 };

    // Comparison of string views is by exact content, so these upper-case values don't match the
    // mixed-case scene names below: "ONLINE" is not "Online".
    struct GameType {
        static constexpr std::string_view LOCAL = "LOCAL";
        static constexpr std::string_view COMPUTER = "COMPUTER";
        static constexpr std::string_view ONLINE = "ONLINE";
        static constexpr std::string_view FRIEND = "FRIEND";
        static constexpr std::string_view TRICK_SHOT = "TRICK_SHOT";
    };

    struct SceneName {
        static constexpr std::string_view Home = "Home";
        static constexpr std::string_view Local = "Local";
        static constexpr std::string_view Online = "Online";
        static constexpr std::string_view OnlineWithBot = "OnlineWithBot";
        static constexpr std::string_view TrickShot = "TrickShot";
    };

    // A separate vocabulary from UserType: a guest is "GUEST" here and "GUEST_USER" there, so a
    // value of one never equals its counterpart in the other.
    struct LoginType {
        static constexpr std::string_view GUEST = "GUEST";
        static constexpr std::string_view FB_LOGIN = "FB_LOGIN";
    };

    struct UserType {
        static constexpr std::string_view NORMAL_USER = "NORMAL_USER";
        static constexpr std::string_view BOT_USER = "BOT_USER";
        static constexpr std::string_view GUEST_USER = "GUEST_USER";
    };

    // Two values differ from their member names: USER_LOGOUT is "LOGOUT" and ROOM_NOT_EXIST is
    // "ROOMNOTEXIST". Compare with the constants, not with text retyped from the names.
    struct RequestStatus {
        static constexpr std::string_view OK = "OK";
        static constexpr std::string_view FAIL = "FAIL";
        static constexpr std::string_view USER_LOGOUT = "LOGOUT";
        static constexpr std::string_view ROOM_NOT_EXIST = "ROOMNOTEXIST";
        static constexpr std::string_view CANCEL = "CANCEL";
    };

    struct MatchStatus {
        static constexpr std::string_view ACTIVE = "ACTIVE";
        static constexpr std::string_view NONE = "NONE";
        static constexpr std::string_view LOSE = "LOSE";
        static constexpr std::string_view WIN = "WIN";
    };

    struct LeaderBoardType {
        static constexpr std::string_view GLOBAL = "GLOBAL";
        static constexpr std::string_view COUNTRY = "COUNTRY";
        static constexpr std::string_view STATE = "STATE";
    };

    struct NotificationIdentifires {
        static constexpr std::string_view CHALLENGE = "CHALLENGE";
        static constexpr std::string_view DEFAULT = "DEFAULT";
        static constexpr std::string_view FRIEND_REQUEST = "FRIEND_REQUEST";
        static constexpr std::string_view ACCEPT_REQUEST = "ACCEPT_REQUEST";
    };

    // Names of the coin animations and of the owners of a rewarded video (`RewardVideoShowOn`).
    struct CollectedCoinSource {
        static constexpr std::string_view SPIN = "SPIN";
        static constexpr std::string_view FREE_GIFT = "FREE_GIFT";
        static constexpr std::string_view ADS_REWARD_GIFT_1 = "ADS_REWARD_GIFT_1";
        static constexpr std::string_view ADS_REWARD_GIFT_2 = "ADS_REWARD_GIFT_2";
        static constexpr std::string_view ADS_REWARD_GIFT_3 = "ADS_REWARD_GIFT_3";
        static constexpr std::string_view DAILY = "DAILY";
        static constexpr std::string_view OTHER = "OTHER";
        static constexpr std::string_view STORE = "STORE";
        static constexpr std::string_view MATCHING = "MATCHING";
        static constexpr std::string_view WIN_REWARDS = "WIN_REWARDS";
    };

    // Sentences to show, not codes to branch on: ServerError and NetworkErrorConnection hold the
    // same text, so a comparison can't tell which of the two was meant.
    struct AlertMessage {
        static constexpr std::string_view waitToRankCalculate = "Wait the process to complete the new rank";
        static constexpr std::string_view ServerError = "Please check your internet connection";
        static constexpr std::string_view NetworkErrorConnection = "Please check your internet connection";
        static constexpr std::string_view NetworkError = "Network issue, Please retry.";
        static constexpr std::string_view NoTableFound =
            "No Table Found! or Your internet connection has been interrupted ";
        static constexpr std::string_view ResultWinMessage = "Congratulation! You Won Last Match.";
        static constexpr std::string_view ResultLosMessage = "Oh! You Loss Last Match.";
        static constexpr std::string_view RoomCode = "Room code does't exit!";
        static constexpr std::string_view logInFail = "Login fail!";
        static constexpr std::string_view fbfriend = "You don't have any facebook friend.";
        static constexpr std::string_view friendRequest = "You don't have any friend request.";
        static constexpr std::string_view InsufficientBalance = "Insufficient Balance!";
    };
};

std::string_view ToString(Constant::GameStyle style);  // "BLACK_OR_WHITE" / "FREE"
// The level's number is the index into a table of six names, so 4 gives "VERY_HARD". A new level
// needs its name at the matching place in that table, and reordering the enum means reordering the
// table too.
std::string_view ToString(Constant::GameDifficulty level);

}  // namespace Carrom
