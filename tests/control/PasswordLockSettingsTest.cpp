// The Password Lock dialog's work: asking before it opens, and the confirmed save.
#include "control/PasswordLockSettings.h"

#include "control/PasswordLock.h"
#include "core/SettingKeys.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Calls the functions behind the password dialog on a settings file in a temporary folder, with a
// view that answers from a list of typed passwords and records its prompts. A test sets the typed
// answer before the call that asks, then checks the result, the prompts and the keys read back
// from the file. The file is what links the calls: a saved password and guard code decide whether
// a later call asks.
class PasswordLockSettingsTest : public ::testing::Test {
protected:
    test::TempFolder temp_{"lock"};
    // Built from temp_, so it must stay declared after it.
    std::string settings_ = temp_.file("settings.ini");
    test::RecordingView view_;
};

TEST_F(PasswordLockSettingsTest, OpeningAsksOnlyWhenSomethingIsGuarded) {
    ASSERT_TRUE(setLockPassword(settings_, "secret"));
    EXPECT_TRUE(mayOpenPasswordLock(settings_, view_));
    EXPECT_TRUE(view_.prompts.empty()); // code 0 guards nothing

    writeKey(settings_, setting::securityCode, 16);
    view_.typed = {"wrong"};
    EXPECT_FALSE(mayOpenPasswordLock(settings_, view_));
    view_.typed = {"secret"};
    EXPECT_TRUE(mayOpenPasswordLock(settings_, view_));
    // One prompt per call: a wrong password is refused without a second try.
    EXPECT_EQ(view_.prompts.size(), 2u);
}

TEST_F(PasswordLockSettingsTest, SavingNeedsTheNewPasswordTypedAgain) {
    view_.typed = {"other"};
    EXPECT_FALSE(savePasswordLock(settings_, view_, "new one", kLockStopPlayer | kLockExit));
    // A failed confirmation writes neither key, so no half-saved lock is left.
    EXPECT_EQ(readKey(settings_, setting::password), "");
    EXPECT_EQ(readKey(settings_, setting::securityCode), 0);

    view_.typed = {"new one"};
    EXPECT_TRUE(savePasswordLock(settings_, view_, "new one", kLockStopPlayer | kLockExit));
    // The two guard bits joined: 64 + 16 = 80.
    EXPECT_EQ(readKey(settings_, setting::securityCode), 80);
    const std::string stored = readKey(settings_, setting::password);
    EXPECT_NE(stored, "new one"); // the protected form only
    EXPECT_NE(stored.find_first_not_of(' '), std::string::npos);

    // The guarded Stop asks for it now.
    view_.typed = {"new one"};
    EXPECT_TRUE(askPassword(settings_, kLockStopPlayer, view_));
    // Differs only in the case of one letter, which is enough to be refused.
    view_.typed = {"New one"};
    EXPECT_FALSE(askPassword(settings_, kLockStopPlayer, view_));
}

TEST_F(PasswordLockSettingsTest, AnEmptyPasswordRemovesTheLockAndKeepsTheBits) {
    view_.typed = {"pw"};
    ASSERT_TRUE(savePasswordLock(settings_, view_, "pw", kLockSkip));
    view_.typed = {""};
    EXPECT_TRUE(savePasswordLock(settings_, view_, "", kLockSkip));
    EXPECT_EQ(readKey(settings_, setting::password), "");
    EXPECT_EQ(readKey(settings_, setting::securityCode), int(kLockSkip));
    view_.prompts.clear();
    // The guard bit is still set, but without a stored password the action is allowed unasked.
    EXPECT_TRUE(askPassword(settings_, kLockSkip, view_));
    EXPECT_TRUE(view_.prompts.empty());
}

} // namespace
} // namespace kav
