// Session services: text and time helpers, the platform facade, alerts and toasts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Application.h"
#include "server/AlertDialog.h"
#include "server/DateUtility.h"
#include "server/NativeUtility.h"
#include "server/ServerActions.h"
#include "server/ToastView.h"
#include "server/Utility.h"

namespace Carrom {
namespace {
namespace fs = std::filesystem;

TEST(UtilityTest, TextFormats) {
    // Text over the limit keeps one character less than the limit and gets two dots: 6 gives
    // "Abcde" and "..". The result is thus one longer than the limit, while text that fits is
    // returned unchanged.
    EXPECT_EQ(Utility::GetUserSortNames("Abcdefghijk", 6), "Abcde..");
    EXPECT_EQ(Utility::GetUserSortNames("Abcdefghijk", 20), "Abcdefghijk");
    EXPECT_EQ(Utility::GetUserSortNames("", 3), "");
    EXPECT_EQ(Utility::GetUserSortNames("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3),
              "\xC3\xA9\xC3\xA9..");  // by character
    // Text that is not UTF-8 ends before its first malformed sequence; a cut never splits one.
    EXPECT_EQ(Utility::GetUserSortNames("Ab\xED\xA0\x80cdefgh", 4), "Ab..");
    // Each of the first two characters takes four bytes yet counts as one, so a limit of 3 keeps
    // both whole.
    EXPECT_EQ(Utility::GetUserSortNames("\xF0\x9F\x98\x80\xF0\x9F\x98\x80xyz", 3),
              "\xF0\x9F\x98\x80\xF0\x9F\x98\x80..");

    // K stands for 1,000, L for 100,000 and Cr for 10,000,000. So 250,000 is 2.5L, and 12,500,000
    // / 10,000,000 gives 1.25Cr; a fraction of zero is dropped.
    const std::pair<std::int64_t, const char*> balances[] = {
        {0, "0"},       {999, "999"},     {1000, "1K"},        {1500, "1.5K"},
        {100000, "1L"}, {250000, "2.5L"}, {12500000, "1.25Cr"}};
    for (const auto& [balance, text] : balances) EXPECT_EQ(Utility::GetCoinBalance(balance), text) << balance;

    // The first two numbers are the source range, the next two the target range, and the last is
    // the value: 5 of 10 lands on 50 of 100.
    EXPECT_FLOAT_EQ(Utility::MapFloatValue(0, 10, 0, 100, 5), 50);
    EXPECT_FLOAT_EQ(Utility::MapFloatValue(0, 10, 0, 100, 20), 100);  // capped above
    EXPECT_FLOAT_EQ(Utility::MapFloatValue(0, 10, 0, 100, -5), -50);  // not below

    // The check mark takes three bytes, making nine in all, so the result is twelve characters
    // with no '=' padding.
    EXPECT_EQ(Utility::Base64Encode("carrom\xE2\x9C\x93"), "Y2Fycm9t4pyT");
    EXPECT_EQ(Utility::Base64Encode(""), "");
    EXPECT_EQ(Utility::CalculateMD5Hash("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // 330 minutes are 5 h 30 min. This format writes the sign for positive offsets too;
    // `TimeSpanOffset` below writes only a minus and adds seconds.
    EXPECT_EQ(Utility::UtcOffsetText(330), "+05:30");
    EXPECT_EQ(Utility::UtcOffsetText(-240), "-04:00");
    EXPECT_EQ(ServerActions::TimeSpanOffset(330), "05:30:00");
    EXPECT_EQ(ServerActions::TimeSpanOffset(-240), "-04:00:00");
    // The code is random, so only its length and its being all digits can be checked.
    const std::string code = Utility::RandomRoomCode(6, 1700000000123);
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
}

TEST(DateUtilityTest, ServerClockAndTimers) {
    DateTime t;
    ASSERT_TRUE(
        DateUtility::ConvertToDateTime("2024-03-09 10:00:00 +05:30", DateUtility::kServerTimeFormat, t));
    EXPECT_EQ(t.offsetMinutes, 330);
    EXPECT_EQ(DateUtility::ConvertStringFromDateTime(t, DateUtility::kServerTimeFormat),
              "2024-03-09 10:00:00 +05:30");
    // The server said 10:00:00 after 90.5 s of running: this run started at 09:58:29.
    EXPECT_EQ(DateUtility::ServerTimeAtStartup("2024-03-09 10:00:00 +05:30", 90.5),
              "2024-03-09 09:58:29 +05:30");
    // Each fails for its own reason: a day that February lacks even in a leap year, a missing
    // offset, no date at all, and an hour past 23.
    for (const char* bad :
         {"2024-02-30 10:00:00 +00:00", "2024-03-09 10:00:00", "yesterday", "2024-03-09 24:00:00 +00:00"}) {
        EXPECT_FALSE(DateUtility::ConvertToDateTime(bad, DateUtility::kServerTimeFormat, t)) << bad;
        // A failed parse must overwrite `t`, which still holds the valid time from above on the
        // first round, so a caller can't go on with an old value.
        EXPECT_EQ(t, DateUtility::MinValue());
    }
    const std::int64_t h = 3600'000, m = 60'000, s = 1000;
    // The arguments are two times in milliseconds, and the text shows the span between them. Hours
    // disappear below one hour, and from a day on a day part is added: 26 h is 1 day and 2 h, "01:
    // 02".
    EXPECT_EQ(DateUtility::UpateTimerValue(0, 3 * h + 4 * m + 5 * s), "03: 04: 05");
    EXPECT_EQ(DateUtility::UpateTimerValue(0, 59 * s), "00: 59");
    EXPECT_EQ(DateUtility::UpateTimerValue(0, 26 * h + 5 * s), "01: 02 : 00: 05");
    // Units are left out only at the front: 4 min 5 s starts at minutes, while the zero minutes
    // inside a longer span stay as "00m".
    EXPECT_EQ(DateUtility::TimmerCountTONextRankDayCalculate(0, 26 * h + 5 * s), "01d : 02h : 00m : 05s");
    EXPECT_EQ(DateUtility::TimmerCountTONextRankDayCalculate(0, 4 * m + 5 * s), "04m : 05s");
}

class NativeUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the name is chosen here. The directory isn't created, so its permissions in the
        // first test are those that installing the facade gave it.
        dir_ = fs::temp_directory_path() / ("carrom-native-" + std::to_string(std::random_device{}()));
    }
    void TearDown() override { fs::remove_all(dir_); }
    quorvane::NativeUtility& Install(engine::Application& app) {
        quorvane::NativeUtilityOptions options;
        options.dataDir = dir_;
        // The recording opener notes each address instead of starting a browser, and the test
        // reads the list afterwards.
        options.opener = opener_;
        return quorvane::NativeUtility::Install(app, options);
    }
    fs::path dir_;
    std::shared_ptr<quorvane::RecordingOpener> opener_ = std::make_shared<quorvane::RecordingOpener>();
};

TEST_F(NativeUtilityTest, DeviceIdentifierIsMadeOnceAndKept) {
    std::string first;
    {
        // The inner scope ends this Application before the next one starts, so the second can know
        // the identifier only from the file.
        engine::Application app;
        first = Install(app).DeviceUniqueIdentifier();
    }
    EXPECT_EQ(first.size(), 32u);
    // It names the device to the server: readable by its user only, in a private directory.
    const fs::path file = dir_ / quorvane::NativeUtility::kDeviceIdFile;
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms::owner_all);
    engine::Application again;
    EXPECT_EQ(Install(again).DeviceUniqueIdentifier(), first);
    EXPECT_NE(Install(again).DeviceInfo().find("\"deviceId\":\"" + first + "\""), std::string::npos);

    // A damaged file is replaced, not trusted.
    { std::ofstream(dir_ / quorvane::NativeUtility::kDeviceIdFile) << "../../etc\n"; }
    // The temporary stream above is closed at the end of its statement, so the damaged text is on
    // disk before the next install reads it.
    engine::Application third;
    const std::string replaced = Install(third).DeviceUniqueIdentifier();
    EXPECT_EQ(replaced.size(), 32u);
    // Nothing but hex digits may remain, so no part of the damaged text was carried over.
    EXPECT_EQ(replaced.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(NativeUtilityTest, OpensOnlyWebAndMailAddressesAndSharesThroughTheClipboard) {
    engine::Application app;
    quorvane::NativeUtility& native = Install(app);
    EXPECT_TRUE(native.OpenURL("https://example.com/carrom/v1/?action=rules"));
    EXPECT_TRUE(native.OpenURL("mailto:help@example.com"));
    // Refused are other schemes, a web address with no host, a host that begins with '-', one with
    // a space in it, and text with no scheme at all, which a command line could take for an
    // option.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "http://-x",
                            "https://a b", "ftp://example.com", "--help"})
        EXPECT_FALSE(native.OpenURL(bad)) << bad;
    // Exactly the two accepted addresses reached the opener, so the refused ones were stopped
    // before it and did not merely return false.
    EXPECT_EQ(opener_->opened, (std::vector<std::string>{"https://example.com/carrom/v1/?action=rules",
                                                         "mailto:help@example.com"}));

    native.Share("Join my room 1234");
    EXPECT_EQ(native.GetClipboardText(), "Join my room 1234");
    Utility::CopyCode(app, "987654");
    EXPECT_EQ(native.GetClipboardText(), "987654");
    EXPECT_EQ(native.ToastsShown(),
              (std::vector<std::string>{quorvane::NativeUtility::kShareToast, "Code Copied"}));

    // One toast on screen at a time, gone after the long duration of real time.
    app.Frame(0.01);
    // The toast object is looked for after a frame has run. Two toasts were asked for, and the
    // later one is on screen.
    ToastView* toast = app.world().FindObjectOfType<ToastView>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->Message(), "Code Copied");
    // 40 frames of 0.1 s are 4 s, enough to outlast the toast.
    for (int i = 0; i < 40; ++i) app.Frame(0.1);
    EXPECT_EQ(app.world().FindObjectOfType<ToastView>(), nullptr);
}

TEST(AlertDialogTest, ButtonsFollowTheActionsGivenAndOnlyTheActionsClose) {
    engine::Application app;
    int pressed = 0;
    // There is neither a title nor a second action, so both parts must be missing from the dialog,
    // even though a "Cancel" label is passed in.
    AlertDialog& one = AlertDialog::Show(app, std::nullopt, "Network issue, Please retry.", "OK", "Cancel",
                                         [&](AlertDialog&) { ++pressed; }, {});
    EXPECT_EQ(one.NegativeButtonName(), "");  // no action, no second button
    EXPECT_EQ(one.gameObject().Find("Panel/NegativeButton"), nullptr);
    EXPECT_EQ(one.gameObject().Find("Panel/TitleBar/Title"), nullptr);
    one.PressPositive();
    app.Frame(0.01);
    EXPECT_EQ(pressed, 1);
    // The action only counts, so after a press and a full frame the dialog must still be there. It
    // also stays open while the second one is shown.
    EXPECT_NE(app.world().FindObjectOfType<AlertDialog>(), nullptr);  // the action did not close it

    bool skipped = false;
    // Each action is given its own dialog, which lets it close that one without knowing of any
    // other that is open.
    AlertDialog& two = AlertDialog::Show(
        app, std::string("Update"), "A new version", "Install", "Skip", [](AlertDialog& d) { d.Dismiss(); },
        [&](AlertDialog& d) {
            skipped = true;
            d.Dismiss();
        });
    ASSERT_NE(two.gameObject().Find("Panel/TitleBar/Title"), nullptr);
    ASSERT_NE(two.gameObject().Find("Panel/NegativeButton"), nullptr);
    two.PressNegative();
    app.Frame(0.01);
    EXPECT_TRUE(skipped);
    // `two` was closed by its own action and `one` is closed here. Finding no dialog after the
    // next frame therefore confirms both.
    one.Dismiss();
    app.Frame(0.01);
    EXPECT_EQ(app.world().FindObjectOfType<AlertDialog>(), nullptr);
}

}  // namespace
}  // namespace Carrom
