/*
 * Works out what the end of a game looks like and, when widgets exist, draws it. Show() turns the
 * two players and the outcome into plain state (result line, two rows, decoration), and Present()
 * copies that state into whichever widgets are set. Build() creates the widgets and stores them in
 * the popup's pointers; without it they stay null and the state alone is updated. Button presses
 * go through OnClick() to the callback given to the latest Show().
 */
#include "local/WinLosePopUp.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiFactory.h"
#include "local/CarromPlayer.h"
#include "local/LocalUi.h"

namespace CarromLocal {

using engine::Vec2;

// Takes a copy as text, so the rows keep the counts from the moment of Show() even if the players
// change afterwards.
WinLosePopUp::RowTexts WinLosePopUp::Row(const Carrom::CarromPlayerBase& player) {
    const Carrom::CarromPlayerCore& core = player.Core();
    return {core.PlayerDetail.name, std::to_string(core.TotalBlackMen()),
            std::to_string(core.TotalWhiteMen()), std::to_string(core.TotalQueen()),
            std::to_string(core.TotalMen())};
}

WinLosePopUp& WinLosePopUp::Build(engine::Application& app, engine::GameObject& parent) {
    engine::RectTransform& root = engine::UiFactory::CreateElement(parent, "WinLosePopUp");
    root.Stretch();
    auto& popup = root.gameObject().AddComponent<WinLosePopUp>();
    popup.background = &Ui::Dimmer(root.gameObject(), "Background").gameObject();
    engine::GameObject& content =
        Ui::Panel(app, root.gameObject(), "ContentView", {0, 0}, {940, 1000}).gameObject();
    popup.contentView = &content;

    // Three decorations over the title; only one is shown.
    struct Deco {
        const char* name;
        const char* picture;
        const char* caption;
        // Address of the popup's own pointer, which lets the loop below store each created object
        // in its matching member.
        engine::GameObject** slot;
    } decos[] = {{"Congrates", "Icons/Trophy", "CONGRATULATIONS", &popup.congratesObject},
                 {"Draw", "Icons/Star", "WELL PLAYED", &popup.drawObject},
                 {"Lose", "Icons/StarEmpty", "BETTER LUCK NEXT TIME", &popup.loseObject}};
    for (const Deco& d : decos) {
        engine::RectTransform& deco = engine::UiFactory::CreateElement(content, d.name);
        // With its pivot on the top edge, the decoration spans 40 to 300, which keeps it above the
        // title at 330.
        deco.Place({0.5f, 0}, {0, 40}, {900, 260});
        deco.pivot = {0.5f, 0};
        Ui::Icon(app, deco.gameObject(), "Picture", d.picture, {0.5f, 0}, {0, 0}, {180, 180}, Ui::kGold);
        Ui::Label(deco.gameObject(), "Caption", d.caption, {0.5f, 0}, {0, 190}, {900, 60}, 44, Ui::kGold)
            .bold = true;
        *d.slot = &deco.gameObject();
        // All three start hidden; Present() later switches on the one that matches the outcome.
        deco.gameObject().SetActive(false);
    }
    popup.titleText = &Ui::Label(content, "TitleText", "GAME OVER", {0.5f, 0}, {0, 330}, {900, 80}, 64);
    popup.titleText->bold = true;
    popup.resultText = &Ui::Label(content, "ResultText", "", {0.5f, 0}, {0, 410}, {900, 80}, 58, Ui::kGold);
    popup.resultText->bold = true;

    // Column heads, then the two rows: name, black, white, queen, total.
    const float columns[] = {-250, 40, 160, 280, 390};
    const char* heads[] = {"", "Men/Black", "Men/White", "Men/Queen", ""};
    // Only columns 1 to 3 have a picture: names need no head and the total gets a word instead.
    // The empty strings at both ends keep `heads` in step with `columns`.
    for (int c = 1; c < 4; ++c)
        Ui::Icon(app, content, "Head", heads[c], {0.5f, 0}, {columns[c], 500}, {60, 60}, Ui::kCream);
    Ui::Label(content, "HeadTotal", "Total", {0.5f, 0}, {columns[4], 500}, {120, 60}, 36);
    // Indexed by row, then column, in the order of `columns`. Present() repeats this order in its
    // own tables, so a new or moved column has to change in all of them.
    engine::Text** rows[2][5] = {
        {&popup.player1NameText, &popup.player1BlackMenText, &popup.player1WhiteMenText,
         &popup.player1QueenMenText, &popup.player1TotalMenText},
        {&popup.player2NameText, &popup.player2BlackMenText, &popup.player2WhiteMenText,
         &popup.player2QueenMenText, &popup.player2TotalMenText}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) {
            const Vec2 size = c == 0 ? Vec2{360, 70} : Vec2{110, 70};
            // Rows are 90 apart: the first lies at 580, the second at 670. The texts stay empty
            // until Present() fills them.
            engine::Text& t = Ui::Label(content, "Row" + std::to_string(r + 1) + "Col" + std::to_string(c),
                                        "", {0.5f, 0}, {columns[c], 580.f + 90.f * r}, size, 44);
            if (c == 0) t.alignment = engine::TextAnchor::MiddleLeft;
            *rows[r][c] = &t;
        }

    WinLosePopUp* self = &popup;
    Ui::Button(app, content, "HomeButton", "Home", {0.5f, 1}, {-220, -60}, {380, 130})
        .onClick.AddListener([self] { self->OnClick(0); });
    Ui::Button(app, content, "PlayAgainButton", "Play Again", {0.5f, 1}, {220, -60}, {380, 130})
        .onClick.AddListener([self] { self->OnClick(1); });
    popup.Dismiss();
    return popup;
}

// May be called while the popup is open: the new callback and outcome replace the old ones and the
// pop-in starts again. `winner` and `loser` are only read during the call.
void WinLosePopUp::Show(const Carrom::CarromPlayerBase& winner, const Carrom::CarromPlayerBase& loser,
                        std::function<void(int)> onClickCallback, bool isMatchDraw, int deviceUserId,
                        std::string header) {
    onClick = std::move(onClickCallback);
    if (background) background->SetActive(true);
    if (contentView) contentView->SetActive(true);
    isShow = true;
    decoration = Decoration::None;
    // A draw ignores both `header` and `deviceUserId`, so the rows keep the order of the
    // arguments.
    if (isMatchDraw) {
        decoration = Decoration::Draw;
        result = "Match Draw!";
        row1 = Row(winner);
        row2 = Row(loser);
    } else {
        // For a winner named "Player 2" and no header this gives "Player 2 Won!".
        result = header.empty() ? winner.Core().PlayerDetail.name + " Won!" : std::move(header);
        if (winner.Core().PlayerDetail.id == deviceUserId) {
            decoration = Decoration::Congrates;
            row1 = Row(winner);
            row2 = Row(loser);
        } else {
            // The device's user stays on the top row even when the other side won.
            decoration = Decoration::Lose;
            // Example: with deviceUserId 1, winner id 2 and loser id 1, the loser's counts go to
            // the top row. A winner with any other id than the device's lands here too, so the
            // loser is listed first even if neither id matches.
            row1 = Row(loser);
            row2 = Row(winner);
        }
    }
    // Must come last, since it draws from the fields set above.
    Present();
}

// Reads only the stored state and skips every null widget, so it also works on a popup that was
// never built.
void WinLosePopUp::Present() {
    if (congratesObject) congratesObject->SetActive(decoration == Decoration::Congrates);
    if (drawObject) drawObject->SetActive(decoration == Decoration::Draw);
    if (loseObject) loseObject->SetActive(decoration == Decoration::Lose);
    if (resultText) resultText->text = result;
    const RowTexts* rows[2] = {&row1, &row2};
    engine::Text* labels[2][5] = {
        {player1NameText, player1BlackMenText, player1WhiteMenText, player1QueenMenText, player1TotalMenText},
        {player2NameText, player2BlackMenText, player2WhiteMenText, player2QueenMenText,
         player2TotalMenText}};
    for (int r = 0; r < 2; ++r) {
        // Pointers into row1 and row2, in the same column order as `labels`, so one loop can fill
        // both rows.
        const std::string* texts[5] = {&rows[r]->name, &rows[r]->blackMen, &rows[r]->whiteMen,
                                       &rows[r]->queenMen, &rows[r]->totalMen};
        for (int c = 0; c < 5; ++c)
            if (labels[r][c]) labels[r][c]->text = *texts[c];
    }
    // A short pop-in: the panel grows from 80 % to full size.
    if (contentView && contentView->GetComponent<engine::RectTransform>()) {
        // The scale is reset on every showing; otherwise a second one would start at full size and
        // show no growth. OutBack overshoots the full size slightly before settling.
        contentView->transform().localScale = engine::Vec3{0.8f, 0.8f, 1};
        engine::Tween::Scale(*contentView, engine::Vec3{1, 1, 1}, 0.25).SetEase(engine::Ease::OutBack);
    }
}

// Hides the popup but keeps the result, rows, decoration and callback, so the last outcome can
// still be read.
void WinLosePopUp::Dismiss() {
    if (background) background->SetActive(false);
    if (contentView) contentView->SetActive(false);
    isShow = false;
}

void WinLosePopUp::OnClick(int buttonId) {
    // Drops presses that arrive while the popup is closed, as the old callback is still stored
    // then.
    if (!isShow) return;
    // Called through a copy because the callback may itself call Show(), which replaces `onClick`
    // while it is running. The popup isn't closed here: unless the callback dismisses it, a
    // further press calls it again.
    const auto call = onClick;
    if (call) call(buttonId);
}

}  // namespace CarromLocal
