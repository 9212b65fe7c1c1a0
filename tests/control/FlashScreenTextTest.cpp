// The flash screen's text picked out of a script, and its look from the settings.
#include "control/FlashScreenText.h"
#include "control/FlashLook.h"

#include "core/SettingKeys.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {
namespace {

// Covers the flash screen from both sides: which part of a script becomes its text and when that
// triggers a show, and how its look is read from and written to a settings file. The picking is a
// static function tested on its own, while flashScript() adds the length limit, the stored text
// and the callback.
TEST(FlashScreenText, PicksTheTextAfterTheMarker) {
    struct Case {
        std::string script;
        std::string shown;
    };
    // The first marker counts and a later one stays in the text, as in "a --FLASH b --FLASH c".
    // Without a marker the whole script is taken, less its leading blanks and line breaks.
    const std::vector<Case> cases = {
        {"Good morning!\r\n--FLASH  Sale on shoes today", "Sale on shoes today"},
        {"  \r\n\t Plain script", "Plain script"},
        {"  \r\n \r\n", ""},
        {"", ""},
        {"a --FLASH b --FLASH c", "b --FLASH c"},
        {"Text & more", "Text & more"},
        {"Ends with the marker --FLASH", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FlashScreenText::pick(c.script), c.shown) << c.script;
}

TEST(FlashScreenText, KeepsAtMost1024CharactersAndShowsOnlyText) {
    int shown = 0;
    FlashScreenText flash([&shown] { ++shown; });
    flash.flashScript(std::string(1500, 'x'));
    EXPECT_EQ(flash.text(), std::string(1024, 'x'));
    EXPECT_EQ(shown, 1);
    // A script that yields no text neither calls back nor clears what is stored, so the count
    // stays at 1.
    flash.flashScript(" \r\n ");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(flash.text(), std::string(1024, 'x')); // the last text stays
    flash.flashScript("--FLASH Next");
    EXPECT_EQ(flash.text(), "Next");
    EXPECT_EQ(shown, 2);
}

TEST(FlashLook, ReadsTheSettingsAndWritesTheLayout) {
    test::TempFolder temp("flash");
    const std::string f = temp.file("settings.ini");
    // Nothing has been written to the file yet, so these values are the defaults.
    FlashLook look = readFlashLook(f);
    EXPECT_EQ(look.backColour, 0u);
    EXPECT_EQ(look.textColour, 0x00FFFFu);
    EXPECT_EQ(look.textSize, 40);
    EXPECT_EQ(look.left, 40);
    EXPECT_EQ(look.align, FlashAlign::left);

    writeKey(f, setting::textAlign, "CENTER");
    EXPECT_EQ(readFlashLook(f).align, FlashAlign::center);
    writeKey(f, setting::textAlign, "Right");
    EXPECT_EQ(readFlashLook(f).align, FlashAlign::right);
    // An unknown word falls back to left, even though the previous value was right.
    writeKey(f, setting::textAlign, "middle");
    EXPECT_EQ(readFlashLook(f).align, FlashAlign::left);

    look.backPicture = true;
    look.backPictureFile = "/pics/shop.bmp";
    look.textSize = 72;
    look.left = -5;
    look.top = 10;
    look.right = 20;
    look.bottom = 30;
    look.align = FlashAlign::center;
    // Set in the structure to show that writing the layout leaves it out: reading back still gives
    // the default 0.
    look.backColour = 0x123456; // not part of the layout
    ASSERT_TRUE(writeFlashLayout(f, look));
    const FlashLook back = readFlashLook(f);
    EXPECT_TRUE(back.backPicture);
    EXPECT_EQ(back.backPictureFile, "/pics/shop.bmp");
    EXPECT_EQ(back.textSize, 72);
    EXPECT_EQ(back.left, -5);
    EXPECT_EQ(back.top, 10);
    EXPECT_EQ(back.right, 20);
    EXPECT_EQ(back.bottom, 30);
    // The alignment is stored as a lower-case word, while reading accepts any of the spellings
    // tried above.
    EXPECT_EQ(readKey(f, setting::textAlign), "center");
    EXPECT_EQ(back.backColour, 0u);
}

} // namespace
} // namespace kav
