// The UTF-8 checks every text from outside goes through.
#include "common/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Carrom {
namespace {

// Lengths are in code points, not bytes: the second accented sample has five bytes but three code
// points.
TEST(Utf8TextTest, CountsCodePointsOfWellFormedText) {
    struct Case {
        std::string text;
        std::size_t length;
    };
    // The last row passes its length explicitly, because a string built from the bare literal
    // would end at the NUL. NUL is valid UTF-8 and counts as one.
    const std::vector<Case> cases = {
        {"", 0},
        {"Asha", 4},
        {"\xc3\xa9t\xc3\xa9", 3},                                 // été
        {"\xe0\xa4\x95\xe0\xa5\x88\xe0\xa4\xb0\xe0\xa4\xae", 4},  // Devanagari
        {"\xf0\x9f\x8e\xaf", 1},                                  // one emoji, four bytes
        {"\xed\x9f\xbf", 1},                                      // U+D7FF, just below the surrogates
        {"\xee\x80\x80", 1},                                      // U+E000, just above them
        {"\xf4\x8f\xbf\xbf", 1},                                  // U+10FFFF, the last code point
        {std::string("a\0b", 3), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(Utf8Text::IsValid(c.text));
        EXPECT_EQ(Utf8Text::Length(c.text), c.length);
    }
}

// Validity, length and the clean-text check must all refuse the same input, since the latter two
// rely on IsValid.
TEST(Utf8TextTest, RefusesMalformedSequences) {
    // The last literal is split in two because a hex escape takes every hex digit that follows, so
    // the letter a would join \x82.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"surrogate U+D800", "\xed\xa0\x80"},
        {"surrogate U+DFFF", "\xed\xbf\xbf"},
        {"surrogate pair as CESU-8", "\xed\xa0\xbd\xed\xb8\x80"},
        {"overlong slash", "\xc0\xaf"},
        {"overlong NUL", "\xc0\x80"},
        {"overlong three bytes", "\xe0\x80\xaf"},
        {"overlong four bytes", "\xf0\x80\x80\xaf"},
        {"above U+10FFFF", "\xf4\x90\x80\x80"},
        {"five-byte lead", "\xf8\x88\x80\x80\x80"},
        {"lead byte 0xff", "\xff"},
        {"stray continuation", "a\x80"},
        {"cut short at the end", "ok\xe2\x82"},
        {"cut short mid-text",
         "\xe2\x82"
         "a"},
    };
    for (const auto& [name, text] : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Utf8Text::IsValid(text));
        EXPECT_FALSE(Utf8Text::Length(text));
        EXPECT_FALSE(Utf8Text::IsCleanText(text));
    }
}

TEST(Utf8TextTest, PrefixKeepsWholeCodePoints) {
    // Eight bytes in four code points of 2, 1, 4 and 1 bytes, so a limit of 3 must return seven
    // bytes.
    const std::string text = "\xc3\xa9t\xf0\x9f\x8e\xafz";  // é t emoji z
    EXPECT_EQ(Utf8Text::Prefix(text, 0), "");
    EXPECT_EQ(Utf8Text::Prefix(text, 1), "\xc3\xa9");
    EXPECT_EQ(Utf8Text::Prefix(text, 3), "\xc3\xa9t\xf0\x9f\x8e\xaf");
    // A limit beyond the end returns the whole text.
    EXPECT_EQ(Utf8Text::Prefix(text, 99), text);
    // Four code points are requested, but the encoded surrogate ends the result after two; the
    // valid letters behind it are not reached.
    EXPECT_EQ(Utf8Text::Prefix("ab\xed\xa0\x80"
                               "cd",
                               4),
              "ab");
}

// Tab, CR and LF pass alongside a multibyte letter, whose bytes above 0x7f must not be taken for
// controls.
TEST(Utf8TextTest, CleanTextAllowsOnlyLayoutControls) {
    EXPECT_TRUE(Utf8Text::IsCleanText("line one\r\n\tline two \xc3\xa9"));
    // NUL, escape and DEL are each valid UTF-8, so only the control-character test can refuse
    // them.
    for (const std::string text : {std::string("a\0b", 3), std::string("\x1b[31m"), std::string("\x7f")}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Utf8Text::IsCleanText(text));
    }
}

}  // namespace
}  // namespace Carrom
