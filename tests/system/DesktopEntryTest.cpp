/*
 * Checks the text made for desktop entries and service units. The first two tests compare exact
 * strings: the quoting of the command line alone, then the whole file, where value escaping comes
 * on top of it. The last test writes both kinds of file to a temporary folder and lets the
 * system's command line checkers judge them.
 */
#include "system/DesktopEntry.h"
#include "system/ServiceUnit.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kav {
namespace {

// A percent sign is doubled because a single one starts a field code. Spaces and reserved
// characters call for quotes, and an empty argument must become "" or it would vanish.
TEST(DesktopEntry, ExecQuotesWhatTheFormatReservesAndMakesNoFieldCode) {
    struct Case {
        std::vector<std::string> argv;
        std::string exec;
    };
    const Case cases[] = {
        {{"/usr/bin/kav", "-logon"}, "/usr/bin/kav -logon"},
        {{"/opt/KAV Ambiora/kav", "-x", "Shop 2"}, "\"/opt/KAV Ambiora/kav\" -x \"Shop 2\""},
        {{"/usr/bin/kav", "-x", "50%"}, "/usr/bin/kav -x 50%%"},
        {{"/usr/bin/kav", "-x", "a\"b$c`d\\e"}, "/usr/bin/kav -x \"a\\\"b\\$c\\`d\\\\e\""},
        {{"/usr/bin/kav", ""}, "/usr/bin/kav \"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(desktopExec(c.argv), c.exec);
}

TEST(DesktopEntry, TheFileEscapesItsValuesOnTopOfTheExecQuoting) {
    DesktopEntry e;
    e.name = "KAV Ambiora [Back\\Room]";
    // The same backslash ends up as two characters in Name but four in Exec.
    e.exec = {"/usr/bin/kav", "-x", "Back\\Room"};
    e.mimeTypes = {"application/x-kav-index"};
    const std::string text = desktopEntryText(e);
    EXPECT_NE(text.find("Name=KAV Ambiora [Back\\\\Room]\n"), std::string::npos);
    // Quoted, the backslash is escaped once for Exec and once more as a string value.
    EXPECT_NE(text.find("Exec=/usr/bin/kav -x \"Back\\\\\\\\Room\"\n"), std::string::npos);
    EXPECT_NE(text.find("MimeType=application/x-kav-index;\n"), std::string::npos);
}

// The files as the system's own checkers see them (installed by the test run's packages).
TEST(DesktopEntry, TheEntryAndTheUnitPassTheSystemsCheckers) {
    test::TempFolder temp("system-check");
    DesktopEntry e;
    e.name = "KAV Ambiora [Shop 2]";
    e.comment = "Plays the music and announcements of the player Shop 2";
    e.exec = {"/usr/bin/kav", "-x", "Shop 2"};
    e.icon = "kav-ambiora";
    {
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the checker reads it.
        std::ofstream(temp.file("kav-ambiora-shop.desktop")) << desktopEntryText(e);
    }
    // Output goes to a file so that a failure can show it.
    const std::string validate =
        "desktop-file-validate '" + temp.file("kav-ambiora-shop.desktop") + "' >'" +
        temp.file("validate.txt") + "' 2>&1";
    EXPECT_EQ(std::system(validate.c_str()), 0) << test::readText(temp.file("validate.txt"));

    ServiceUnitSettings unit;
    // The verifier looks for the program on disk, so the path must exist.
    unit.programPath = KAV_BINARY_DIR "/app/kav-tool"; // any executable file
    {
        std::ofstream(temp.file(serviceUnitName())) << serviceUnitText(unit);
    }
    const std::string verify = "systemd-analyze verify '" + temp.file(serviceUnitName()) + "' >'" +
                               temp.file("verify.txt") + "' 2>&1";
    EXPECT_EQ(std::system(verify.c_str()), 0) << test::readText(temp.file("verify.txt"));
}

} // namespace
} // namespace kav
