// What the rows and lists show, from the values the server sends: time-ago labels, the ranking
// count-down, other players' names, the editor's country list and the narrow-screen fit.
#include <gtest/gtest.h>

#include "account/EditProfile.h"
#include "account/FriendCell.h"
#include "account/LeaderBoardController.h"
#include "account/PlayerProfile.h"
#include "engine/core/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "shell/FixedRatio.h"
#include "shell/HomeUi.h"

namespace Carrom {
namespace {

// The cases sit on both sides of each unit's edge. Units are cut, not rounded: 3599 s gives 59
// min, 86399 s gives 23 hours, and two days plus an hour gives 2 days. A negative age, as when
// clocks disagree, falls under the first minute's label.
TEST(RowText, TimeAgoCountsWholeMinutesHoursAndDays) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    } const cases[] = {{-5, "few second ago"}, {30, "few second ago"},         {59, "few second ago"},
                       {60, "1 min ago"},      {3599, "59 min ago"},           {3600, "1 hour ago"},
                       {86399, "23 hour ago"}, {2 * 86400 + 3600, "2 day ago"}};
    for (const Case& c : cases)
        EXPECT_EQ(FriendCell::TimeAgo(c.seconds, "few second ago"), c.text) << c.seconds;
    // The label for ages under a minute comes from the caller, so two lists can word it
    // differently.
    EXPECT_EQ(FriendCell::TimeAgo(10, "Just Now"), "Just Now");
}

TEST(RowText, CountDownRunsToTheEndAndStopsAfterIt) {
    const std::int64_t end = 1'000'000'000'000;
    // Times are in milliseconds, hence the factor 1000. 26 * 3600 + 61 is 93661 s: one day (86400)
    // leaves 7261, two hours (7200) leave 61, which is 1 min 1 s.
    EXPECT_EQ(LeaderBoardController::CountDownText(end, end - (26 * 3600 + 61) * 1000),
              "Ends in : 01d : 02h : 01m : 01s");
    // 90 s has no days or hours, and those leading parts are left out instead of shown as 00.
    EXPECT_EQ(LeaderBoardController::CountDownText(end, end - 90'000), "Ends in : 01m : 30s");
    // The end itself still yields a text; one millisecond later the result is an empty optional.
    EXPECT_TRUE(LeaderBoardController::CountDownText(end, end).has_value());
    EXPECT_FALSE(LeaderBoardController::CountDownText(end, end + 1).has_value()) << "past: the text stays";
}

// Line breaks, tabs and U+2028 vanish without leaving a space, while each invalid UTF-8 byte
// becomes U+FFFD. Markup stays as literal characters. A name over the limit keeps max - 1
// characters plus two dots: with 12, the 11 characters of "<color=red>" remain.
TEST(RowText, OtherPlayersNamesArePlainShortLines) {
    struct Case {
        std::string name;
        int max;
        std::string shown;
    } const cases[] = {{"Asha", 20, "Asha"},
                       {"Line\none\ttwo\r", 20, "Lineonetwo"},
                       {"<color=red>Boss</color>", 12, "<color=red>.."},
                       {"\xC3\xA9t\xC3\xA9 \xE2\x80\xA8x", 20, "\xC3\xA9t\xC3\xA9 x"},
                       {"bad\xFF\xFEutf", 20, "bad\xEF\xBF\xBD\xEF\xBF\xBDutf"},
                       {std::string(300, 'a'), 20, std::string(19, 'a') + ".."},
                       {"", 20, ""}};
    for (const Case& c : cases) EXPECT_EQ(HomeUi::PlainName(c.name, c.max), c.shown) << c.name;
}

TEST(RowText, PriorityCountriesComeFirstAndAgainInTheirPlace) {
    std::vector<Country> countries(4);
    const char* names[] = {"Austria", "India", "Nepal", "World"};
    // Zero means no priority. The others lead in ascending order, World (1) before India (2), and
    // then the whole list follows, so four countries give six entries and an entry's index is not
    // a country's index.
    const int priority[] = {0, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        countries[i].name = names[i];
        countries[i].priority = priority[i];
    }
    EXPECT_EQ(EditProfile::CountryEntries(countries),
              (std::vector<std::string>{"World", "India", "Austria", "India", "Nepal", "World"}));
    EXPECT_TRUE(EditProfile::CountryEntries({}).empty());
}

TEST(RowText, NarrowScreensShrinkTheBoardOnly) {
    EXPECT_FLOAT_EQ(FixedRatio::Factor(540, 960), 1);
    EXPECT_FLOAT_EQ(FixedRatio::Factor(1080, 1920), 1);
    EXPECT_FLOAT_EQ(FixedRatio::Factor(1200, 1920), 1) << "wider screens keep the scale";
    // 720 / 1600 is 0.45 and the reference shape 9:16 is 0.5625; their quotient is 0.8.
    EXPECT_NEAR(FixedRatio::Factor(720, 1600), 0.8f, 1e-5);
    // A zero width gives 1, not a scale of zero.
    EXPECT_FLOAT_EQ(FixedRatio::Factor(0, 100), 1);
}

TEST(RowText, AnOpponentsCardShowsTheirDetailsAsPlainText) {
    engine::Application app;
    engine::RenderSystem::Install(app, std::make_shared<engine::HeadlessRenderer>());
    engine::Canvas& canvas = engine::UiFactory::CreateCanvas(app, "Match");
    PlayerProfile& card = PlayerProfile::Build(app, canvas.gameObject());
    int dismissed = 0;
    card.OnProfileDismiss = [&] { ++dismissed; };
    struct Case {
        PlayerDetail player;
        const char *name, *rank, *coins, *stats;
    } cases[] = {
        {{}, "", "Trainee", "Coins: ", ""},
        {PlayerDetail(7, "Very\nLong Opponent Name", 3, MenType::BLACK, PlayerType::USER, 12, "12,500",
                      MatchSummary{{4, 3, 1}, {9, 5, 4}}, "India", 0, "Common"),
         "VeryLong Oppon..", "Rank 12", "Coins: 12,500", "Computer 3W 1L   Online 5W 4L"},
    };
    // One card serves both rows, so the second also shows that Show() replaces the texts of the
    // first.
    for (const Case& c : cases) {
        card.Show(c.player);
        EXPECT_TRUE(card.gameObject().activeSelf());
        EXPECT_EQ(card.nameText->text, c.name);
        EXPECT_EQ(card.rankText->text, c.rank);
        EXPECT_EQ(card.coinText->text, c.coins);
        EXPECT_EQ(card.statsText->text, c.stats);
        card.Dismiss();
    }
    EXPECT_EQ(dismissed, 2);
    EXPECT_FALSE(card.gameObject().activeSelf());
}

}  // namespace
}  // namespace Carrom
