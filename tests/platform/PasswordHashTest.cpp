/*
 * Checks the stored form of passwords and its comparison with typed text. protectPassword gives a
 * salted crypt string, which passwordMatches accepts for the same text only. A stored value that
 * is not in protected form is compared as clear text.
 */
#include "platform/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>

namespace kav::platform {
namespace {

TEST(PasswordHash, ProtectedFormIsSaltedAndOneWay) {
    const std::string a = protectPassword("counter 4");
    const std::string b = protectPassword("counter 4");
    ASSERT_FALSE(a.empty());
    // The start of a crypt string names its method; yescrypt and SHA-512 are both accepted.
    EXPECT_TRUE(a.rfind("$y$", 0) == 0 || a.rfind("$6$", 0) == 0) << a;
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_EQ(a.find("counter"), std::string::npos);
    EXPECT_TRUE(isProtectedPassword(a));
    EXPECT_FALSE(isProtectedPassword("counter 4"));
    EXPECT_FALSE(isProtectedPassword(""));
}

TEST(PasswordHash, MatchesOnlyTheSameText) {
    const std::string stored = protectPassword("Shop Floor");
    struct Case {
        std::string stored;
        std::string typed;
        bool matches;
    };
    // The text with a zero byte has its length given, 10, or the string would end after Shop. A
    // value that starts like a protected one is not compared as clear text, so "$" does not match
    // "$".
    for (const Case& c : {Case{stored, "Shop Floor", true}, Case{stored, "shop floor", false},
                          Case{stored, "", false}, Case{stored, std::string("Shop\0Floor", 10), false},
                          // Clear values of an earlier version: exact, case counts.
                          Case{"Shop Floor", "Shop Floor", true}, Case{"Shop Floor", "Shop", false},
                          Case{"Shop Floor", "shop floor", false},
                          // A damaged protected value unlocks nothing.
                          Case{"$", "", false}, Case{"$", "$", false},
                          Case{"$6$", "anything", false}}) {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.stored + " / " + c.typed);
        EXPECT_EQ(passwordMatches(c.stored, c.typed), c.matches);
    }
}

TEST(PasswordHash, AnEmptyPasswordStillHashes) {
    const std::string stored = protectPassword("");
    ASSERT_FALSE(stored.empty());
    EXPECT_TRUE(passwordMatches(stored, ""));
    // A space counts as a character: nothing is trimmed before the comparison.
    EXPECT_FALSE(passwordMatches(stored, " "));
}

} // namespace
} // namespace kav::platform
