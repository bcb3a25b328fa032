#pragma once
// One row of the leaderboard: a badge for the first three or the rank ("-" for none), the picture,
// the name (another player's: plain text, at most 20 characters) and the coins. Main thread only.
#include <memory>

#include "engine/core/Component.h"
#include "engine/resources/Picture.h"
#include "server/records/ServerRecords.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class LeaderBoardCell : public engine::Component {
public:
    LeaderBoard leaderBoard;
    engine::Image* rankBadge = nullptr;
    engine::Text* rankText = nullptr;
    engine::Image* picture = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* coinText = nullptr;

    static LeaderBoardCell& Build(engine::Application& app, engine::GameObject& list, std::string name);

    // `rankSprite`: the badge of ranks 1 to 3, null otherwise.
    void SetData(const LeaderBoard& entry, std::shared_ptr<const engine::Picture> rankSprite);
};

}  // namespace Carrom
