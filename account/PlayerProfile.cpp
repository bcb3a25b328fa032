/*
 * Shows a card with one player's picture, name, flag, coins, rank and match results over a dimmed
 * page. Build creates it once, hidden, and keeps pointers to the parts that change; each Show
 * refills them from a PlayerDetail, so the same card serves one player after another. Dismiss
 * tells the listener and hides the card.
 */
#include "account/PlayerProfile.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/GameUtility.h"
#include "shell/AudioManager.h"
#include "shell/HomeUi.h"

namespace Carrom {

// The card is a component of the page it builds, so the returned reference lives as long as that
// page's object.
PlayerProfile& PlayerProfile::Build(engine::Application& app, engine::GameObject& parent) {
    engine::GameObject& root = HomeUi::Page(parent, "PlayerProfile");
    PlayerProfile& card = root.AddComponent<PlayerProfile>();
    HomeUi::Dimmer(root, "PlayerProfileDimmer");
    engine::GameObject& panel =
        HomeUi::Panel(app, root, "PlayerProfilePanel", {0, 0}, {900, 900}).gameObject();
    engine::Button& back = HomeUi::Button(app, panel, "PlayerProfileBack", "", {1, 0}, {-40, 40}, {110, 110});
    HomeUi::Icon(app, back.gameObject(), "Icon", "Icons/Close", {0.5f, 0.5f}, {0, 0}, {66, 66});
    back.onClick.AddListener([c = &card] { c->Dismiss(); });
    // The picture named here is a starting one; Show puts the player's own in its place.
    card.playerImage = &HomeUi::Icon(app, panel, "PlayerProfilePicture", "UISprite/Avatar/0", {0.5f, 0},
                                     {0, 70}, {220, 220});
    card.flagImage = &HomeUi::Icon(app, panel, "PlayerProfileFlag", "", {0.5f, 0}, {150, 230}, {80, 60});
    card.nameText = &HomeUi::Label(panel, "PlayerProfileName", "", {0.5f, 0}, {0, 320}, {800, 80}, 60);
    card.nameText->bold = true;
    card.rankText =
        &HomeUi::Label(panel, "PlayerProfileRank", "", {0.5f, 0}, {0, 420}, {800, 60}, 44, HomeUi::kGold);
    card.coinText = &HomeUi::Label(panel, "PlayerProfileCoins", "", {0.5f, 0}, {0, 500}, {800, 60}, 44);
    card.statsText = &HomeUi::Label(panel, "PlayerProfileStats", "", {0.5f, 0}, {0, 600}, {800, 60}, 36);
    // The card stays hidden until Show has a player to put in it.
    root.SetActive(false);
    return card;
}

void PlayerProfile::Show(const PlayerDetail& p) {
    gameObject().SetActive(true);
    if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::ButtonClick);
    HomeUi::ShowUserPicture(app(), p.imageId, *playerImage);
    nameText->text = HomeUi::PlainName(p.name, 15);
    // As the server wrote it; it is the opponent's figure, shown as text only.
    coinText->text = "Coins: " + HomeUi::PlainName(p.coinBalance, 16);
    // Rank 0 is shown as a word and not as a number; 7 reads "Rank 7".
    rankText->text = p.rank == 0 ? "Trainee" : "Rank " + std::to_string(p.rank);
    if (GameUtility* session = GameUtility::Instance(app()))
        flagImage->picture = session->GetCountryFlag(p.country);
    // The card is reused, so the line is emptied first: a player without a match summary would
    // otherwise show the figures of the one before.
    statsText->text.clear();
    // With 12 won and 3 lost against the computer and 5 and 6 online, the line is "Computer 12W 3L
    // Online 5W 6L".
    if (const auto& m = p.matchSummary)
        statsText->text = "Computer " + std::to_string(m->computer.totalWonmatches) + "W " +
                          std::to_string(m->computer.totalLosematches) + "L   Online " +
                          std::to_string(m->online.totalWonmatches) + "W " +
                          std::to_string(m->online.totalLosematches) + "L";
}

void PlayerProfile::Dismiss() {
    // The listener is optional and runs while the card is still active. There is no check that the
    // card is shown, so each call to Dismiss notifies it.
    if (OnProfileDismiss) OnProfileDismiss();
    gameObject().SetActive(false);
}

}  // namespace Carrom
