#pragma once
// One row of the tables screen: the table's picture, its prize, entry fee and the players online.
// A press anywhere on the row chooses the table.
#include "engine/core/Component.h"
#include "server/records/MatchRecords.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class OnlineClubView;

class OnlineClubCell : public engine::Component {
public:
    engine::Image* clubImage = nullptr;
    engine::Text* prizeText = nullptr;
    engine::Text* entryFeeText = nullptr;
    engine::Text* onlinePlayerCountText = nullptr;
    engine::GameObject* onliePanel = nullptr;
    OnlineClub onlineClub;
    OnlineClubView* onlineClubView = nullptr;

    // A row, filled, under `list`.
    static OnlineClubCell& Build(engine::Application& app, engine::GameObject& list, const OnlineClub& club,
                                 OnlineClubView& view, bool showOnline);

    void OnClubSelected();
};

}  // namespace Carrom
