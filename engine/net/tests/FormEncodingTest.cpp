/*
 * Checks form encoding against literal expected strings, first single values, then whole field
 * lists.
 */
#include "engine/net/FormEncoding.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FormEncoding, EscapesEverythingButTheFormSafeSet) {
    // The last row passes a length of 2, since a plain literal would end at its NUL byte.
    const struct {
        std::string text;
        std::string encoded;
    } cases[] = {
        {"", ""},
        {"AZaz09*-._", "AZaz09*-._"},
        {"two words", "two+words"},
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"~/?#%", "%7E%2F%3F%23%25"},
        {"\xC3\xA9", "%C3%A9"},  // UTF-8 bytes, one escape each
        {std::string("\0\n", 2), "%00%0A"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormEscape(c.text), c.encoded) << c.text;
}

TEST(FormEncoding, KeepsFieldOrderAndEmptyValues) {
    // Keys are escaped like values: "m k" becomes "m+k".
    EXPECT_EQ(EncodeForm({{"z", "1"}, {"a", ""}, {"m k", "x=y"}}), "z=1&a=&m+k=x%3Dy");
    EXPECT_EQ(EncodeForm({}), "");
}

}  // namespace
}  // namespace engine
