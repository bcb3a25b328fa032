#pragma once
// Opens carrom:// links in the game, on the session object: a link waits until the home scene is
// up and has synced once, then a challenge joins its room (NotificationManager::GetRoomDetails), a
// room code is stored as the code to join and handed to the home scene's join-by-code handler, and
// the others open the store tab, the trick shots or the online tables.
//
// The install referrer: the link that started the game's first run (nobody signed in yet, nothing
// reported) is stored as "ReferrerUrl" before the session reports the start, so "appVisit" and the
// first login carry it; a good login marks it sent, and from then on it is sent empty.
// RecordStartLink does this and must run before the first "Home" scene. Main thread only.
#include <optional>
#include <string>

#include "ads/CarromLink.h"
#include "engine/core/Component.h"

namespace Carrom {

class PreferenceManager;

class LinkHandler : public engine::Component {
public:
    static LinkHandler* Of(engine::Application& app);

    // The link the program was started with: kept as the install referrer on a first run.
    static void RecordStartLink(PreferenceManager& prefs, const CarromLink& link);

    // Opens `link` once the game can (see above); a newer link replaces one still waiting.
    void Open(CarromLink link);
    const std::optional<CarromLink>& Waiting() const { return waiting_; }

protected:
    void Update() override;

private:
    void Act(const CarromLink& link);
    std::optional<CarromLink> waiting_;
};

}  // namespace Carrom
