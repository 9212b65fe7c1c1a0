/*
 * Checks the comparisons that ignore ASCII case: whole strings through a table of pairs, suffixes
 * through single calls, with an empty suffix matching.
 */
#include "core/Text.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(Text, ComparesWithoutRegardToAsciiCase) {
    struct Case {
        std::string_view a, b;
        bool equal;
    } cases[] = {
        {"Music", "mUSIC", true},        {"-LOAD", "-load", true}, {"", "", true},
        {"a.raf", "a.raf ", false},      {"@[`{", "`{@[", false}, // the neighbours of the letters
                                                                  // are not letters
        {"\xC4rger", "\xE4rger", false}, // bytes above 0x7F compare as they are
        {"\xC4rger", "\xC4RGER", true},
    };
    // Both orders are tried, because folding just one of the arguments would let some pairs pass
    // one way round only.
    for (const Case& c : cases) {
        EXPECT_EQ(equalsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(equalsNoCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

TEST(Text, EndsWithNoCase) {
    EXPECT_TRUE(endsWithNoCase("Track.WAV", ".wav"));
    EXPECT_TRUE(endsWithNoCase(".wav", ".wav"));
    // The suffix is longer than the text here, so it cannot match.
    EXPECT_FALSE(endsWithNoCase("wav", ".wav"));
    EXPECT_FALSE(endsWithNoCase("Track.wave", ".wav"));
    EXPECT_TRUE(endsWithNoCase("anything", ""));
}

} // namespace
} // namespace kav
