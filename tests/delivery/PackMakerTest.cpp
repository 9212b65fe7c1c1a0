// Making packs: the index, the size, the folder, the copies, what an earlier pack leaves
// behind, the burner's arguments.
#include "delivery/PackMaker.h"
#include "core/Ini.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/core/TempFolder.h"
#include "tests/delivery/PackTestSupport.h"
#include "delivery/packs/KavPack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace kav {
namespace {

namespace fs = std::filesystem;

// A small library, an output folder and a data folder, all under one temporary folder. Tests add
// items with item() and build a PackMaker from setup().
class PackMakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {"Music", "Announcements", "Output"})
            fs::create_directories(dir_.file(f));
        // Pack subfolders are named by local time, so the zone is fixed to make the expected names
        // hold on any machine.
        setenv("TZ", "UTC0", 1);
    }
    // Writes the record through setItemAudioType, then filler audio of an exact size, then the
    // script if one is given. A test can ask for a pack item and leave its files out by not
    // calling this.
    std::string item(bool music, const std::string& name, size_t audioBytes,
                     const char* script = nullptr) {
        const std::string record = itemRecordPath(dir_.file(music ? "Music" : "Announcements"), name);
        setItemAudioType(record, kAudioMp3);
        std::ofstream(itemAudioPath(record, kAudioMp3)) << std::string(audioBytes, 'a');
        if (script) writeItemScript(record, script);
        return record;
    }
    PackMakerSetup setup() {
        PackMakerSetup s;
        s.musicFolder = dir_.file("Music");
        s.announcementsFolder = dir_.file("Announcements");
        s.outputFolder = dir_.file("Output");
        s.dataFolder = dir_.path().string();
        // Counts the passes. The lambda holds this, so a maker built from the setup must not
        // outlive the fixture.
        s.autoDeletePass = [this] { ++autoDeletes_; };
        return s;
    }
    test::TempFolder dir_{"pack-maker"};
    test::RecordingJobProgress progress_;
    int autoDeletes_ = 0;
};

TEST_F(PackMakerTest, AnIndexOfDeleteAllMusicAloneHasBothCountsZero) {
    PackList list;
    const std::string index = dir_.file("index.kav");
    // The third argument is the flag for all announcements and the fourth the one for all music,
    // as the two reads below show. The makePack calls take them in the same order.
    ASSERT_TRUE(writePackIndex(index, list, false, true));
    EXPECT_EQ(iniGetString(index, "musdel", "all", ""), "true");
    // A flag that is off is written as false, and an empty list as a count of 0, so the index has
    // these keys in either case.
    EXPECT_EQ(iniGetString(index, "anndel", "all", ""), "false");
    EXPECT_EQ(iniGetString(index, "musadd", "count", ""), "0");
    EXPECT_EQ(iniGetString(index, "annadd", "count", ""), "0");
}

TEST_F(PackMakerTest, TheListKeepsOneOfEachAndTheSizeCountsEveryFileOfAnItem) {
    const std::string r = item(true, "Song", 1'000'000);
    PackList list;
    // The same name twice in one call is added once, and the return value counts what was really
    // added.
    EXPECT_EQ(list.add({"Song", "Song"}, true), 1u);
    EXPECT_EQ(list.add({"Song"}, false), 1u); // an announcement of the same name is another
    list.remove({1});
    // A record of about 300 bytes is 1 kilobyte with the 798 added; the audio 977.
    iniSetString(r, "general", "comment", std::string(260, 'c'));
    // With 798 added and division by 1024 rounding down, 226 bytes is the least that gives 1
    // kilobyte (1024 / 1024), and 1250 would already give 2 (2048 / 1024). The audio gives 1000798
    // / 1024 = 977.
    ASSERT_GE(fs::file_size(r), 226u);
    ASSERT_LT(fs::file_size(r), 1250u);
    EXPECT_EQ(packItemKilobytes(r), 977 + 1);
    const PackSize size = packSize(list, dir_.file("Music"), dir_.file("Announcements"));
    // 978 kilobytes is short of one megabyte, and the figure is rounded down.
    EXPECT_EQ(size.megabytes, "0MB");
    EXPECT_EQ(size.cdPercent, "0%");
    EXPECT_EQ(packSubfolderName(1138975509), "2006-02-03 140509");
}

TEST_F(PackMakerTest, APackCopiesItsItemsAndTheNextRemovesOnlyThePreviousPacksFiles) {
    item(true, "Song A", 100);
    item(true, "Song B", 100);
    item(false, "Sale", 50, "Big sale today");
    std::ofstream(dir_.file("autorun.inf")) << "[autorun]\r\nOPEN=autoload.exe";
    PackSettings settings;
    settings.saveType = kPackSaveFolder;
    settings.saveFolder = dir_.file("Share");
    fs::create_directories(settings.saveFolder);
    // Has an audio extension like the pack's own files but was not put there by the maker.
    // Clearing the folder by extension would delete it.
    std::ofstream(dir_.file("Share/notes.mp3")) << "the user's own";

    PackList list;
    list.add({"Song A", "Song B"}, true);
    list.add({"Sale"}, false);
    PackMaker maker(setup());
    ASSERT_EQ(maker.makePack(list, true, false, settings, 0, progress_), kPackDone);
    const std::string index = dir_.file("Share/index.kav");
    // Keys are numbered from 0 within each list, so Song B is musadd1 while Sale, the third item
    // of the pack, is annadd0.
    EXPECT_EQ(iniGetString(index, "musadd", "musadd1", ""), "Song B.raf");
    EXPECT_EQ(iniGetString(index, "annadd", "annadd0", ""), "Sale.raf");
    EXPECT_EQ(iniGetString(index, "anndel", "all", ""), "true");
    EXPECT_TRUE(fs::exists(dir_.file("Share/Sale.scp")));
    EXPECT_TRUE(fs::exists(dir_.file("Share/Song A.mp3")));
    EXPECT_TRUE(fs::exists(dir_.file("Share/autorun.inf")));
    // One pass for each of the three items copied.
    EXPECT_EQ(autoDeletes_, 3);
    // The index ends the list although notes.mp3, in the same folder, would sort after it.
    EXPECT_EQ(packFiles(dir_.file("Share")).back(), "index.kav");

    PackList next;
    next.add({"Song B"}, true);
    // The same folder again, with one of the three earlier items. Song A and Sale must go, because
    // the new index no longer lists them.
    ASSERT_EQ(maker.makePack(next, false, false, settings, 0, progress_), kPackDone);
    EXPECT_FALSE(fs::exists(dir_.file("Share/Song A.mp3")));
    EXPECT_FALSE(fs::exists(dir_.file("Share/Sale.raf")));
    EXPECT_TRUE(fs::exists(dir_.file("Share/Song B.raf")));
    EXPECT_EQ(test::readText(dir_.file("Share/notes.mp3")), "the user's own");
}

TEST_F(PackMakerTest, AnItemThatCannotBeCopiedFailsThePackAndNamesIt) {
    item(true, "Here", 10);
    PackList list;
    // Gone has no files in the music folder, so its copy fails after Here, which can be copied.
    list.add({"Here", "Gone"}, true);
    PackSettings settings;
    settings.makeSubfolder = true;
    PackMaker maker(setup());
    EXPECT_EQ(maker.makePack(list, false, false, settings, 1138975509, progress_), kPackFailed);
    // The subfolder name comes from the time passed in, and folder() still gives the path after a
    // failed pack.
    EXPECT_EQ(maker.folder(), dir_.file("Output/2006-02-03 140509"));
    EXPECT_EQ(progress_.errors,
              std::vector<std::string>{"Unable to copy \"Gone\" into the pack folder."});
    // No index offers the half-made pack.
    EXPECT_FALSE(fs::exists(maker.folder() + "/index.kav"));

    progress_.stopAt = [](int) { return true; };
    // Gone is still in the list, yet the result is stopped and not failed.
    EXPECT_EQ(maker.makePack(list, false, false, settings, 1138975509, progress_), kPackStopped);
}

// Answers no to every question and opens no page, so the burner can be started without a user.
struct NoPrompt : PluginPrompt {
    bool askYes(std::string_view, std::string_view) override { return false; }
    void openWebPage(std::string_view) override {}
};

TEST_F(PackMakerTest, TheBurnerGetsItsFlagsAndTheListOfThePacksFiles) {
    item(true, "Song", 10);
    const std::string burner = dir_.file("burner.sh");
    // The script prints its arguments one to a line into args.tmp and then renames it to args. The
    // rename makes args appear complete, so the wait below cannot read a half-written file.
    std::ofstream(burner) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"" << dir_.file("args.tmp")
                          << "\"\nmv \"" << dir_.file("args.tmp") << "\" \"" << dir_.file("args")
                          << "\"\n";
    fs::permissions(burner, fs::perms::owner_all);
    PluginPlaces places;
    places.machineRegistryFolder = dir_.file("registry");
    // The command is a template: the burner's path in quotes, then %s where the arguments go.
    regSetString(RegistryBranch{dir_.file("registry/DisqerProg.ini"), false}, "Settings", "CopyCD",
                 "\"" + burner + "\" %s");
    NoPrompt prompt;
    PackMakerSetup s = setup();
    // Holds places and prompt by reference, so both must live as long as the maker that calls it.
    s.burn = [&](const std::string& folder, JobProgress& p) {
        return burnPack(folder, dir_.file("tmp"), p, prompt, places);
    };
    fs::create_directories(dir_.file("tmp"));
    PackList list;
    list.add({"Song"}, true);
    PackSettings settings;
    settings.saveType = kPackBurn;
    PackMaker maker(s);
    ASSERT_EQ(maker.makePack(list, false, false, settings, 0, progress_), kPackDone);
    // The script may still be running when makePack returns. The wait ends as soon as args exists,
    // or after 200 * 20 ms, about 4 seconds.
    for (int i = 0; i < 200 && !fs::exists(dir_.file("args")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string list_ = dir_.file("tmp/files.txt");
    // One line per argument shows that the label and the path of the list arrive as separate
    // arguments.
    EXPECT_EQ(test::readText(dir_.file("args")),
              "-clear\n-type\ndata\n-label\nKAV_CD\n-list\n" + list_ + "\n");
    // The list file has full paths and CR LF line ends, with the index last.
    EXPECT_EQ(test::readText(list_), dir_.file("Output") + "/Song.mp3\r\n" + dir_.file("Output") +
                                         "/Song.raf\r\n" + dir_.file("Output") + "/index.kav\r\n");
}

} // namespace
} // namespace kav

namespace kav {
namespace {

// A pack made here loads back through the pack loader of another player with the same
// items; "Delete all existing Music" empties that player's music first.
TEST(PackRoundTrip, APackMadeHereLoadsBackWithTheSameItems) {
    // Two fixtures stand for two players. The pack folder of the first is the one thing the second
    // reads.
    test::PackFixture from;
    // Both audio types and one script are used, so the round trip covers each kind of file an item
    // can have here.
    test::PackFixture::item(from.music, "Song One", "one", kAudioMp3);
    test::PackFixture::item(from.music, "Song Two", "two", kAudioWav);
    test::PackFixture::item(from.announcements, "Sale", "sale", kAudioMp3, "Big sale today");
    PackList list;
    list.add({"Song One", "Song Two"}, true);
    list.add({"Sale"}, false);
    PackMakerSetup setup;
    setup.musicFolder = from.music;
    setup.announcementsFolder = from.announcements;
    setup.outputFolder = from.pack;
    // The setup has no auto-delete pass and no burner, and a pack saved to a folder is made
    // without them.
    PackMaker maker(setup);
    ASSERT_EQ(maker.makePack(list, false, true, {}, 0, from.progress), kPackDone);

    test::PackFixture to;
    // Must be gone after the load, which the exact file list below checks.
    test::PackFixture::item(to.music, "Theirs", "old", kAudioMp3);
    ASSERT_EQ(loadKavPack(from.pack + "/index.kav", to.load), kPackLoaded);
    EXPECT_EQ(test::PackFixture::files(to.music),
              (std::vector<std::string>{"Song One.mp3", "Song One.raf", "Song Two.raf",
                                        "Song Two.wav"}));
    EXPECT_EQ(test::readText(to.announcements + "/Sale.scp"), "Big sale today");
    EXPECT_EQ(test::readText(to.announcements + "/Sale.mp3"), "sale");
}

} // namespace
} // namespace kav
