/*
 * Runs the INI helpers against real files in temporary folders. Typed readers are checked on raw
 * texts written straight to disk, and typed writers by the exact bytes they leave, so that an
 * error in one cannot hide an error in the other. Further tests cover missing files, refused
 * writes, the permission bits of written files, names and values that are rejected, and writing
 * several files in one call. The helpers take a path on each call, so what passes from one call to
 * the next in these tests is the file itself.
 */
#include "core/Ini.h"

#include "TempFolder.h"
#include "core/Registry.h"
#include "platform/FolderAccess.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kav {
namespace {

// Binary mode keeps the line endings as given, and truncation makes the text the whole content.
void writeAll(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// One key of [settings] with a raw text (or none), read with each typed reader.
struct ReadCase {
    const char* raw; // nullptr: the key is missing
    // The number at the start of the text: "12abc" is 12, and a text that starts with none, such
    // as "abc", is 0. The default is for a missing or empty value. Numbers too large stop at the
    // int32 limits.
    int32_t asInt;   // default 30
    // The rows that read as true are those starting with a small t, so "tomorrow" is true while
    // "True", "TRUE" and "1" are false. An empty value is false, not the default.
    bool asBool;     // default true
    // Seconds, from hours, minutes and seconds split by colons: "7:5" is 7*3600 + 5*60 = 25500. A
    // fourth part is ignored, so "1:2:3:4" is 3600 + 120 + 3 = 3723. A plain number counts as
    // hours.
    int32_t asTime;  // default 86400
    // Digits are joined across other characters, and a minus between them still negates: "7:5" is
    // 75 and "1-2" is -12. The result is held to -127..127, so "03:00:00", read as 30000, gives
    // 127.
    Db asDb;         // default 5
    const char* asString; // default "dflt"
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, EachTypeReadsTheTextAsStored) {
    const ReadCase& c = GetParam();
    test::TempFolder dir("ini");
    std::string file = dir.file("settings.ini");
    // A null raw leaves the section without k, while an empty raw writes "k=". The two must stay
    // apart, since bool and string give the default only for the missing key.
    writeAll(file, c.raw ? "[settings]\r\nk=" + std::string(c.raw) + "\r\n" : "[settings]\r\n");
    EXPECT_EQ(iniGetInt(file, "settings", "k", 30), c.asInt);
    EXPECT_EQ(iniGetBool(file, "settings", "k", true), c.asBool);
    EXPECT_EQ(iniGetTime(file, "settings", "k", 86400), c.asTime);
    EXPECT_EQ(iniGetDb(file, "settings", "k", 5), c.asDb);
    EXPECT_EQ(iniGetString(file, "settings", "k", "dflt"), c.asString);
}

// Many rows are picked because the readers disagree on them: "--dB" is 0 as a number and as a time
// but -127 as a level, and "1 :30" is one hour, its minutes lost to the space before the colon.
INSTANTIATE_TEST_SUITE_P(
    Encodings, IniRead,
    ::testing::Values(
        // raw, int, bool, time, dB, string
        ReadCase{nullptr, 30, true, 86400, 5, "dflt"},
        ReadCase{"", 30, false, 86400, 5, ""},
        ReadCase{"true", 0, true, 0, 0, "true"},
        ReadCase{"TRUE", 0, false, 0, 0, "TRUE"},
        ReadCase{"tomorrow", 0, true, 0, 0, "tomorrow"},
        ReadCase{"True", 0, false, 0, 0, "True"},
        ReadCase{"1", 1, false, 3600, 1, "1"},
        ReadCase{"abc", 0, false, 0, 0, "abc"},
        ReadCase{"-3", -3, false, -10800, -3, "-3"},
        ReadCase{"+6dB", 6, false, 21600, 6, "+6dB"},
        ReadCase{"12abc", 12, false, 43200, 12, "12abc"},
        ReadCase{"--dB", 0, false, 0, -127, "--dB"},
        ReadCase{"-200dB", -200, false, -720000, -127, "-200dB"},
        ReadCase{"-6dB", -6, false, -21600, -6, "-6dB"},
        ReadCase{"300dB", 300, false, 1080000, 127, "300dB"},
        ReadCase{"1-2", 1, false, 3600, -12, "1-2"},
        ReadCase{"7:5", 7, false, 25500, 75, "7:5"},
        ReadCase{"03:00:00", 3, false, 10800, 127, "03:00:00"},
        ReadCase{"24:00:00", 24, false, 86400, 127, "24:00:00"},
        ReadCase{"1:2:3:4", 1, false, 3723, 127, "1:2:3:4"},
        ReadCase{"1 :30", 1, false, 3600, 127, "1 :30"},
        ReadCase{"  42  ", 42, false, 151200, 42, "42"},
        ReadCase{"99999999999", INT32_MAX, false, INT32_MAX, 127, "99999999999"},
        ReadCase{"-99999999999", INT32_MIN, false, INT32_MIN, -127, "-99999999999"}));

TEST(Ini, StringsAreCutAt258Characters) {
    test::TempFolder dir("ini");
    std::string file = dir.file("a.ini");
    std::string longText(300, 'x');
    ASSERT_TRUE(iniSetString(file, "s", "k", longText));
    EXPECT_EQ(iniGetRaw(file, "s", "k"), longText); // stored whole
    EXPECT_EQ(iniGetString(file, "s", "k", ""), std::string(258, 'x'));
    // The default goes through the same cut as a stored value, so a caller gets at most 258
    // characters either way.
    EXPECT_EQ(iniGetString(file, "s", "missing", longText), std::string(258, 'x'));
}

TEST(Ini, WritersUseTheTextForms) {
    struct WriteCase {
        std::function<bool(const std::string&)> write;
        const char* text;
    };
    // Levels are clamped before they are written: -500 becomes -127, whose text is "--dB", and 400
    // becomes "127dB". Times are padded to two digits, so 3723 seconds is 01:02:03, and a full day
    // stays 24:00:00 instead of wrapping to zero.
    const WriteCase cases[] = {
        {[](auto& f) { return iniSetInt(f, "s", "k", -3); }, "-3"},
        {[](auto& f) { return iniSetInt(f, "s", "k", INT32_MIN); }, "-2147483648"},
        {[](auto& f) { return iniSetBool(f, "s", "k", true); }, "true"},
        {[](auto& f) { return iniSetBool(f, "s", "k", false); }, "false"},
        {[](auto& f) { return iniSetTime(f, "s", "k", 86400); }, "24:00:00"},
        {[](auto& f) { return iniSetTime(f, "s", "k", 10800); }, "03:00:00"},
        {[](auto& f) { return iniSetTime(f, "s", "k", 3723); }, "01:02:03"},
        {[](auto& f) { return iniSetDb(f, "s", "k", -127); }, "--dB"},
        {[](auto& f) { return iniSetDb(f, "s", "k", -500); }, "--dB"},
        {[](auto& f) { return iniSetDb(f, "s", "k", -126); }, "-126dB"},
        {[](auto& f) { return iniSetDb(f, "s", "k", 0); }, "0dB"},
        {[](auto& f) { return iniSetDb(f, "s", "k", 12); }, "12dB"},
        {[](auto& f) { return iniSetDb(f, "s", "k", 400); }, "127dB"},
        {[](auto& f) { return iniSetString(f, "s", "k", "a b=c"); }, "a b=c"},
    };
    test::TempFolder dir("ini");
    std::string file = dir.file("w.ini");
    // All cases write the same key of one file, so comparing the whole text also shows that a
    // shorter value leaves nothing of a longer one behind.
    for (const WriteCase& c : cases) {
        ASSERT_TRUE(c.write(file)) << c.text;
        EXPECT_EQ(test::readText(file), "[s]\r\nk=" + std::string(c.text) + "\r\n");
    }
}

TEST(Ini, IndexedKeysJoinWithoutSeparator) {
    EXPECT_EQ(indexedKey("daypart", 0, "start"), "daypart0start");
    EXPECT_EQ(indexedKey("musicvolume", 15, ""), "musicvolume15");
    EXPECT_EQ(indexedKey("autoplay", -1, "time"), "autoplay-1time");
}

TEST(Ini, MissingFileGivesDefaultsAndFirstSetterCreatesIt) {
    test::TempFolder dir("ini");
    std::string file = dir.file("settings.ini");
    EXPECT_EQ(iniGetTime(file, "daypart", "daypart0end", 86400), 86400);
    EXPECT_FALSE(iniGetRaw(file, "daypart", "daypart0end"));
    // Deleting what is not there counts as success, even without a file.
    EXPECT_TRUE(iniDeleteKey(file, "daypart", "x"));
    EXPECT_FALSE(std::filesystem::exists(file)); // deleting from nothing writes nothing
    EXPECT_TRUE(iniFlush(file));
    ASSERT_TRUE(iniSetTime(file, "daypart", "daypart0end", 86400));
    EXPECT_EQ(test::readText(file), "[daypart]\r\ndaypart0end=24:00:00\r\n");
    EXPECT_TRUE(iniFlush(file));
    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(iniSetInt(dir.file("no/such.ini"), "s", "k", 1));
}

TEST(Ini, AFileThisProcessMayNotWriteStaysAsItIs) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    test::TempFolder dir("ini");
    std::string file = dir.file("ro.ini");
    writeAll(file, "[s]\nk=1\n");
    // The folder still lets this user create and rename files, so a writer that replaces the file
    // must heed the file's own rights to refuse here.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_FALSE(iniSetInt(file, "s", "k", 2));
    EXPECT_EQ(iniGetInt(file, "s", "k", 0), 1);
}

TEST(Ini, WrittenFilesAreOpenToTheOwnerAndTheGroupOnly) {
    // A shared data folder, as the data root is; the usual umask of group sharing.
    test::TempFolder dir("ini");
    platform::openAccessForAll(dir.path().string());
    // With this mask a file created as 0666 would come out as 0664, readable by others. The 0660
    // expected below therefore has to come from the writer.
    const mode_t oldMask = ::umask(002);
    auto modeOf = [](const std::string& path) {
        // Keeps the permission bits and the setuid, setgid and sticky bits, and drops the file
        // type.
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    const std::string created = dir.file("settings.ini");
    ASSERT_TRUE(iniSetString(created, "security", "password", "hash"));
    EXPECT_EQ(modeOf(created), 0660u);
    // A file left readable by everyone is closed at its next write; other rights stay.
    const std::string open = dir.file("old.ini");
    writeAll(open, "[ftp]\r\nserver=x\r\n");
    ::chmod(open.c_str(), 0664);
    ASSERT_TRUE(iniSetString(open, "makepack", "ftppassword", "secret"));
    EXPECT_EQ(modeOf(open), 0660u);
    // The writer takes rights away but grants none: 0640 is not widened to 0660.
    const std::string narrow = dir.file("narrow.ini");
    writeAll(narrow, "[s]\r\n");
    ::chmod(narrow.c_str(), 0640);
    ASSERT_TRUE(iniSetInt(narrow, "s", "k", 1));
    EXPECT_EQ(modeOf(narrow), 0640u);
    // The registry branches are INI files too.
    const RegistryBranch branch = machineBranch(dir.path().string(), "Shop2");
    ASSERT_TRUE(regSetString(branch, "Settings", "VCheckDate", "1"));
    EXPECT_EQ(modeOf(branch.file), 0660u);
    // Secrets: a new file is its owner's alone, and an old one loses the group's rights.
    const std::string secrets = dir.file("secrets.ini");
    ASSERT_TRUE(iniSetSecret(secrets, "ftp", "password", "pw"));
    EXPECT_EQ(modeOf(secrets), 0600u);
    ::chmod(secrets.c_str(), 0660);
    ASSERT_TRUE(iniSetSecret(secrets, "ftp", "password", "pw2"));
    EXPECT_EQ(modeOf(secrets), 0600u);
    EXPECT_EQ(iniGetString(secrets, "ftp", "password", ""), "pw2");
    ::umask(oldMask);
}

TEST(Ini, RejectsNamesAndValuesThatWouldChangeOtherLines) {
    test::TempFolder dir("ini");
    std::string file = dir.file("r.ini");
    ASSERT_TRUE(iniSetInt(file, "s", "k", 1));
    const std::string before = test::readText(file);
    // Stored as it is, this value would end its line, open a section and add a key to it.
    EXPECT_FALSE(iniSetString(file, "s", "k", "x\r\n[other]\r\nk2=y"));
    // With an equals sign in the key, the line a=b=1 could not be told from key a with the value
    // b=1.
    EXPECT_FALSE(iniSetString(file, "s", "a=b", "1"));
    EXPECT_FALSE(iniSetString(file, "s", "", "1"));
    EXPECT_FALSE(iniSetString(file, "s", "[k]", "1"));
    EXPECT_FALSE(iniSetString(file, "s]", "k", "1"));
    EXPECT_FALSE(iniSetString(file, "", "k", "1"));
    // A refused write leaves the file byte for byte as it was, the old value of k included.
    EXPECT_EQ(test::readText(file), before);
}

} // namespace
} // namespace kav

namespace kav {
namespace {

// Records written together: each gets its keys in one replacement; one that cannot be
// written (its folder is gone) is reported and stops none of the others.
TEST(Ini, ManyFilesWrittenTogether) {
    test::TempFolder folder("ini-many");
    std::vector<IniFileValues> files;
    for (int i = 0; i < 5; ++i) {
        const std::string f = folder.file("r" + std::to_string(i) + ".raf");
        // Odd records exist beforehand with a key of their own, which the batch must keep; even
        // ones are created by it.
        if (i % 2) iniSetString(f, "music", "logtext", "kept " + std::to_string(i));
        files.push_back(
            {f, {{"music", "randomize", std::to_string(i)}, {"music", "playdate", "x"}}});
    }
    files.push_back({folder.file("gone/r.raf"), {{"music", "randomize", "1"}}});
    // The equals sign makes this key invalid, so its file must not even be created.
    files.push_back({folder.file("bad.raf"), {{"music", "bad=key", "1"}}});
    // Success is reported in each entry's written flag, which is why the list is read again below.
    iniSetStringsInFiles(files);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(files[size_t(i)].written) << i;
        // The default -1 matches no i, so a key that was not written cannot pass as record 0.
        EXPECT_EQ(iniGetInt(files[size_t(i)].file, "music", "randomize", -1), i);
        EXPECT_EQ(iniGetString(files[size_t(i)].file, "music", "playdate", ""), "x");
        EXPECT_EQ(iniGetString(files[size_t(i)].file, "music", "logtext", ""),
                  i % 2 ? "kept " + std::to_string(i) : "");
    }
    EXPECT_FALSE(files[5].written);
    EXPECT_FALSE(files[6].written);
    EXPECT_FALSE(std::filesystem::exists(folder.file("bad.raf")));
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(e.path().string().find(".kavtmp"), std::string::npos) << e.path();
}

} // namespace
} // namespace kav
