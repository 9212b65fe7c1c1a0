// Packed announcement files, written here from their format: the list's attributes in the
// records, the coded audio decoded into each matching item, the supplier's other items
// swept, the user's own kept, and every refusal leaving the library as it was.
#include "delivery/packs/AnnouncementPack.h"
#include "core/ItemDate.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/RecordKeys.h"
#include "tests/delivery/PackTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace kav {
namespace {

using Files = std::vector<std::string>;

// A rounded sine whose amplitude must fit the coding mode it is later used with: within 8 or 12
// bits, signed.
std::vector<int32_t> tone(size_t n, double amplitude, double period) {
    std::vector<int32_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = int32_t(std::lround(amplitude * std::sin(6.283185307179586 * double(i) / period)));
    return v;
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const std::string& name : test::PackFixture::files(folder))
        out[name] = test::readText(folder + "/" + name);
    return out;
}

class AnnouncementPackTest : public ::testing::Test, protected test::PackFixture {
protected:
    std::string file = pack + "/news.ann";
    std::string oldRecord, mineRecord;

    AnnouncementPackTest() {
        // Old is marked as the supplier's, with a file id that the tests' lists don't use, so a
        // complete load has to sweep it. Mine keeps the user mark it is created with.
        oldRecord = item(announcements, "Old", "old audio");
        setAnnUser(oldRecord, false);
        setAnnWefFileId(oldRecord, 77);
        mineRecord = item(announcements, "Mine", "mine audio");
    }
    // Writes to the same path each time, so one test can load several packs in turn against the
    // same library.
    int loadFile(const std::vector<uint8_t>& bytes) {
        test::writeBytes(file, bytes);
        return loadAnnouncementPack(file, load);
    }
};

TEST_F(AnnouncementPackTest, TheListAndTheAudioBecomeTheSuppliersAnnouncements) {
    // Three entries cover the range: one with every field set, one with only the needed ones, and
    // one whose flags announce fields that turn out empty.
    test::PackEntry full;
    full.name = "Sale";
    full.id = 1001;
    full.samples = 1000;
    full.flags1 = 1 | 2 | 4 | 8 | 16 | 32 | 64 | 128;
    full.flags2 = 1 | 2;
    full.commence = 1'767'225'600; // 2026-01-01 00:00 UTC
    full.expire = 86400 * 40 + 2;  // a yearly date: 10 February, 00:00:00
    full.timeStart = 8 * 3600;
    full.timeEnd = 20 * 3600 + 30 * 60;
    // The stored days are expected to be 0x3E, so the reader has to mask off 0x80.
    full.days = 0x80 | 0x3E; // the top bit is not a day
    full.autoplay = {9 * 3600, 12 * 3600 + 15, 17 * 3600};
    full.sequenceWord = 0x8000;
    full.script = "Everything half price";
    test::PackEntry bare;
    bare.name = "Open";
    bare.id = 1002;
    bare.samples = 77;
    // Copied before the name, id and flags are changed, so Quiet differs from Open only in what is
    // set below.
    test::PackEntry quiet = bare;
    quiet.name = "Quiet";
    quiet.id = 1003;
    quiet.flags1 = 128 | 64;
    // Every bit but the top one is set; the sequence must still be off, as only bit 15 decides it.
    quiet.sequenceWord = 0x7FFF;
    quiet.samples = 0;

    // The amplitudes suit the modes: 2000 lies within ±2048, and scaled by 16 it gives 32000,
    // which still fits a 16-bit sample.
    const std::vector<int32_t> sale = tone(1000, 2000, 37.5); // 12-bit values
    const std::vector<int32_t> open = tone(77, 100, 11);      // 8-bit values
    const test::CodedBlock saleCoded = test::codeBlock(sale, true);
    const test::CodedBlock openCoded = test::codeBlock(open, false);
    const test::CodedBlock quietCoded = test::codeBlock({}, false);
    // Checks the test's own coder before its output serves as the expected audio below.
    EXPECT_EQ(saleCoded.pcm[100], int16_t(16 * sale[100])); // the coder follows a tone
    // The blocks come after the list and are matched to it by id and sample count. The last
    // argument of each says whether it holds 12-bit values.
    ASSERT_EQ(loadFile(test::packFile(1, 4 | 8, test::packList({full, bare, quiet}, 1),
                                      {test::packBlock(1001, saleCoded, 1000, true),
                                       test::packBlock(1002, openCoded, 77, false),
                                       test::packBlock(1003, quietCoded, 0, false)})),
              kPackLoaded);

    const std::string s = announcements + "/Sale.raf";
    EXPECT_EQ(annWefFileId(s), 1001);
    EXPECT_EQ(annWefFileDur(s), 1000);
    EXPECT_EQ(itemCommence(s), Moment(1'767'225'600));
    EXPECT_EQ(itemExpire(s), Moment(86400 * 40 + 2));
    EXPECT_EQ(itemTimeStart(s), 8 * 3600);
    EXPECT_EQ(itemTimeEnd(s), 20 * 3600 + 30 * 60);
    EXPECT_EQ(itemDaysOfWeek(s), 0x3E);
    EXPECT_TRUE(annConfirmPlay(s));
    // The bit 2 in flags2 turns manual play off; Open lacks it and is manual.
    EXPECT_FALSE(annManualPlay(s));
    EXPECT_EQ(autoplayTimes(s), (std::vector<int32_t>{9 * 3600, 12 * 3600 + 15, 17 * 3600}));
    EXPECT_TRUE(annSequence(s));
    EXPECT_EQ(readItemScript(s), "Everything half price");
    EXPECT_FALSE(annUser(s));
    // The order is the place in the list, counted from 0.
    EXPECT_EQ(annOrder(s), 0);
    EXPECT_EQ(itemAudioType(s), kAudioWav);
    EXPECT_EQ(itemAudioUpdate(s), now());
    EXPECT_EQ(test::wavSamples(announcements + "/Sale.wav"), saleCoded.pcm);

    const std::string o = announcements + "/Open.raf";
    // Read raw, because the stored text matters here: missing dates are left empty, while missing
    // times are written out as the whole day.
    EXPECT_EQ(iniGetRaw(o, "scheduling", "commence"), "");
    EXPECT_EQ(iniGetRaw(o, "scheduling", "expire"), "");
    EXPECT_EQ(iniGetRaw(o, "scheduling", "timestart"), "00:00:00");
    EXPECT_EQ(iniGetRaw(o, "scheduling", "timeend"), "24:00:00");
    // 127 has all seven day bits set, so an entry without days plays on each of them.
    EXPECT_EQ(itemDaysOfWeek(o), 127);
    EXPECT_FALSE(annConfirmPlay(o));
    EXPECT_TRUE(annManualPlay(o));
    EXPECT_EQ(autoplayTimeCount(o), 0);
    EXPECT_FALSE(annSequence(o));
    // No script file at all, unlike Quiet below, whose flags announce a script: that file exists
    // but is empty.
    EXPECT_FALSE(exists(itemScriptPath(o)));
    EXPECT_EQ(annOrder(o), 1);
    EXPECT_EQ(test::wavSamples(announcements + "/Open.wav"), openCoded.pcm);
    // 8-bit values are widened by 128, so the largest here, 100, becomes 12800. Small values come
    // through the coder exactly, which the 12-bit tone isn't held to.
    for (size_t i = 0; i < open.size(); ++i) ASSERT_EQ(openCoded.pcm[i], 128 * open[i]) << i;

    const std::string q = announcements + "/Quiet.raf";
    EXPECT_FALSE(annSequence(q)); // bit 15 clear
    EXPECT_TRUE(exists(itemScriptPath(q)));
    EXPECT_EQ(readItemScript(q), std::nullopt); // empty
    // An entry of no samples still gets a WAV file, one with nothing to play in it.
    EXPECT_EQ(test::readText(announcements + "/Quiet.wav").size(), 46u);

    // The supplier's item not in the file is gone; the user's stays.
    EXPECT_FALSE(exists(oldRecord));
    EXPECT_EQ(test::readText(announcements + "/Mine.wav"), "mine audio");
    // The items are queued in the order of the list, and Mine, which the load didn't touch, isn't
    // among them.
    EXPECT_EQ(host.queued, (std::vector<std::string>{s, o, q}));
    EXPECT_EQ(host.log.front(), "Loading announcement file: " + file);
    EXPECT_EQ(progress.steps.front(), "Loading WEF File");
    EXPECT_TRUE(progress.fractions.empty());
    EXPECT_TRUE(progress.errors.empty());
    // No temporary is left behind.
    for (const std::string& name : files(announcements)) EXPECT_NE(name.substr(0, 3), "tmp");
}

TEST_F(AnnouncementPackTest, VersionZeroHasNoSecondFlagsByte) {
    test::PackEntry e;
    e.name = "OLD"; // the supplier's item of that name (in any case) is kept and updated
    e.id = 5;
    e.samples = 16;
    e.flags2 = 2;
    const test::CodedBlock coded = test::codeBlock(tone(16, 50, 8), false);
    // Both versions load onto the same record, so the second load must overwrite the manual mark
    // that the first one set. In version 0 the flags2 value of 2 isn't in the file, and the item
    // becomes manual; in version 1 it is read and turns that off.
    for (uint32_t version : {0u, 1u}) {
        SCOPED_TRACE(version);
        ASSERT_EQ(loadFile(test::packFile(version, 4, test::packList({e}, version),
                                          {test::packBlock(5, coded, 16, false)})),
                  kPackLoaded);
        EXPECT_EQ(annManualPlay(oldRecord), version == 0);
        // The file keeps the name Old although the entry says OLD: the record is updated where it
        // is, not created a second time.
        EXPECT_EQ(test::wavSamples(announcements + "/Old.wav"), coded.pcm);
    }
}

TEST_F(AnnouncementPackTest, ABlockFindsItsEntryByIdAndLength) {
    test::PackEntry e;
    e.name = "News";
    e.id = 9;
    e.samples = 1000;
    // There is audio already, so the test also shows that the matching block replaces it.
    item(announcements, "News", "old news");
    const test::CodedBlock coded = test::codeBlock(tone(1000, 500, 50), true);
    // One sample short of the 1000 that the entry declares, which is enough for the block to be
    // passed over despite its right id.
    const test::CodedBlock shorter = test::codeBlock(tone(999, 500, 50), true);
    ASSERT_EQ(loadFile(test::packFile(1, 4, test::packList({e}, 1),
                                      {test::packBlock(9, shorter, 999, true),    // wrong length
                                       test::packBlock(8, coded, 1000, true),     // wrong id
                                       test::packBlock(9, coded, 1000, false)})), // 8-bit count
              kPackLoaded);
    // Only the block of the same id and count was taken: the one coded in 8-bit mode was
    // read with its 12-bit codes, and its samples are 128 times the values.
    EXPECT_EQ(test::wavSamples(announcements + "/News.wav").size(), 1000u);
    // Queued once, although three blocks were in the file: those passed over cause no upload.
    EXPECT_EQ(host.count("queue " + announcements + "/News.raf"), 1);
}

TEST_F(AnnouncementPackTest, ABlockEndingAtAPieceBoundaryStillHasItsChecksumRead) {
    // Silence codes in 4 bits per 8 samples: 4084 coded bytes end the first 4096-byte piece.
    const size_t n = 4084 * 16;
    const test::CodedBlock silence = test::codeBlock(std::vector<int32_t>(n, 0), false);
    // If the coder packed silence differently, the block would miss the boundary and the test
    // would prove nothing, so it stops here.
    ASSERT_EQ(silence.coded.size(), 4084u);
    // This second block decodes correctly only if the checksum of the first was consumed and
    // reading goes on at the right byte.
    const test::CodedBlock after = test::codeBlock(tone(40, 60, 10), false);
    test::PackEntry a;
    a.name = "Silence";
    a.id = 1;
    a.samples = n;
    test::PackEntry b;
    b.name = "After";
    b.id = 2;
    b.samples = 40;
    ASSERT_EQ(loadFile(test::packFile(
                  1, 4, test::packList({a, b}, 1),
                  {test::packBlock(1, silence, n, false), test::packBlock(2, after, 40, false)})),
              kPackLoaded);
    EXPECT_EQ(test::wavSamples(announcements + "/Silence.wav").size(), n);
    EXPECT_EQ(test::wavSamples(announcements + "/After.wav"), after.pcm);
}

TEST_F(AnnouncementPackTest, WithoutTheListFlagEveryOtherSupplierItemGoes) {
    // Flag 8 without 4, and an empty list. Old goes together with its audio, and the user's item
    // remains.
    ASSERT_EQ(loadFile(test::packFile(1, 8, test::packList({}, 1), {})), kPackLoaded);
    EXPECT_EQ(files(announcements), (Files{"Mine.raf", "Mine.wav"}));
}

TEST_F(AnnouncementPackTest, NamesThatAreNotPlainFileNamesWriteNothing) {
    std::vector<test::PackEntry> entries;
    // Paths upwards and into subfolders, a drive prefix, a backslash and an empty name: none of
    // them may reach the file system.
    for (const char* name : {"../Escape", "sub/Item", "C:Item", "..", "back\\slash", ""}) {
        test::PackEntry e;
        e.name = name;
        // The entries also bring a script, so a name let through would show as a script file as
        // well as a record.
        e.flags1 = 64;
        e.script = "x";
        entries.push_back(e);
    }
    // Such entries are skipped without failing the load, which goes on to sweep Old.
    ASSERT_EQ(loadFile(test::packFile(1, 4, test::packList(entries, 1), {})), kPackLoaded);
    EXPECT_EQ(files(announcements), (Files{"Mine.raf", "Mine.wav"}));
    // Looks one level up too, where "../Escape" would have landed.
    EXPECT_EQ(files(dir.path().string()), (Files{"Announcements", "Music", "pack"}));
}

TEST_F(AnnouncementPackTest, ARefusedFileChangesNothing) {
    test::PackEntry e;
    e.name = "New";
    e.id = 1;
    const std::vector<uint8_t> list = test::packList({e}, 1);
    // The valid pack that the cases start from; each of them damages one thing, so the error can
    // be traced to it.
    std::vector<uint8_t> good = test::packFile(1, 4, list, {});
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    std::vector<uint8_t> longList = good;
    // The length is stored low byte first: 0x010001 is 65537, one more than is allowed.
    longList[4] = 0x01, longList[5] = 0x00, longList[6] = 0x01; // 65537
    // A list of three bytes whose content asks for more than that. It is packed as usual, so the
    // expected error is the length and not the checksum.
    std::vector<uint8_t> runsOver = test::packFile(1, 4, {1, 5, 'A'}, {});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    // As the case names tell, byte 0 holds the version, 16 the flags and 20 the checksum. A flag
    // bit outside the known ones is refused like an unknown version, with the same message.
    const Case cases[] = {
        {"checksum off by one", with(20, uint8_t(good[20] + 1)), std::string(kAnnChecksumError)},
        {"version 2", with(0, 2), announcementVersionError()},
        {"flag bit 0", with(16, 4 | 1), announcementVersionError()},
        {"flag bit 4", with(16, 4 | 16), announcementVersionError()},
        {"list over 65536 bytes", longList, std::string(kAnnListLengthError)},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 21),
         std::string(kAnnHeaderReadError)},
        {"list cut", std::vector<uint8_t>(good.begin(), good.end() - 1),
         std::string(kAnnChecksumError)},
        {"list running past its length", runsOver, std::string(kAnnListLengthError)},
    };
    // Taken once for all cases: no refusal may leave a trace that the next one would start from.
    const auto before = snapshot(announcements);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison below is with a list of exactly one error, so what the previous case
        // reported has to go first.
        progress.errors.clear();
        host.log.clear();
        EXPECT_EQ(loadFile(c.bytes), kPackFailed);
        EXPECT_EQ(progress.errors, std::vector<std::string>{c.error});
        EXPECT_EQ(host.log.back(), "ERROR: " + c.error);
        EXPECT_EQ(snapshot(announcements), before);
    }
    EXPECT_EQ(announcementVersionError(),
              "File Version or Type Error. Please download the latest version of KAV from "
              "https://www.orlenfeld.example/download.");
    progress.errors.clear();
    // A file that can't be opened is refused in the same way, with the path in the message.
    EXPECT_EQ(loadAnnouncementPack(pack + "/missing.wef", load), kPackFailed);
    EXPECT_EQ(progress.errors, std::vector<std::string>{
                                   "ERROR: Process(ProcessLoadWEFFile) Unable to open read file: "
                                   "\"" +
                                   pack + "/missing.wef\""});
    EXPECT_EQ(snapshot(announcements), before);
}

TEST_F(AnnouncementPackTest, DamagedAudioIsAFailureThatRemovesNothing) {
    test::PackEntry a;
    a.name = "A";
    a.id = 1;
    a.samples = 300;
    // Same length as A, so the same coded audio serves both and only the id tells the blocks
    // apart.
    test::PackEntry b = a;
    b.name = "B";
    b.id = 2;
    const test::CodedBlock coded = test::codeBlock(tone(300, 90, 20), false);
    const std::vector<uint8_t> list = test::packList({a, b}, 1);
    std::vector<uint8_t> badBlock = test::packBlock(1, coded, 300, false);
    // Changes the last byte of the block, its checksum, and leaves the coded audio intact.
    badBlock.back() ^= 1;
    const std::vector<uint8_t> goodB = test::packBlock(2, coded, 300, false);
    std::vector<uint8_t> whole =
        test::packFile(1, 4, list, {test::packBlock(1, coded, 300, false)});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The second case loses the checksum and four bytes before it, the third the checksum alone.
    // In the last, a good block is followed by three bytes, too few for another header.
    const Case cases[] = {
        {"a block checksum off", test::packFile(1, 4, list, {badBlock, goodB})},
        {"cut inside a block", std::vector<uint8_t>(whole.begin(), whole.end() - 5)},
        {"cut before the checksum", std::vector<uint8_t>(whole.begin(), whole.end() - 1)},
        {"cut inside a block header", test::packFile(1, 4, list, {goodB, {1, 2, 3}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress.errors.clear();
        EXPECT_EQ(loadFile(c.bytes), kPackFailed);
        ASSERT_EQ(progress.errors.size(), 1u);
        // The message must tell the user that the sweep was left out; with audio missing, the
        // supplier's old items are all that may still play.
        EXPECT_NE(progress.errors[0].find("no announcement was removed"), std::string::npos);
        EXPECT_TRUE(exists(oldRecord));
        EXPECT_FALSE(exists(announcements + "/A.wav"));
        // The list was applied all the same.
        EXPECT_EQ(annWefFileId(announcements + "/A.raf"), 1);
    }
    // The good block of the first case was loaded.
    EXPECT_EQ(test::wavSamples(announcements + "/B.wav"), coded.pcm);
}

TEST_F(AnnouncementPackTest, AStopWhileDecodingEndsTheLoadWithoutTheSweep) {
    test::PackEntry a;
    a.name = "Long";
    a.id = 1;
    a.samples = 20000;
    const test::CodedBlock coded = test::codeBlock(tone(20000, 1500, 100), true);
    // More than two pieces of 4096 bytes, so the second poll comes while the block is still being
    // decoded.
    ASSERT_GT(coded.coded.size(), 8192u);
    // Asks for the stop at the poll numbered 2.
    progress.stopAt = [](int poll) { return poll == 2; };
    EXPECT_EQ(loadFile(test::packFile(1, 4, test::packList({a}, 1),
                                      {test::packBlock(1, coded, 20000, true)})),
              kPackStopped);
    EXPECT_TRUE(exists(oldRecord));
    EXPECT_FALSE(exists(announcements + "/Long.wav"));
    // The half-written audio must be removed as well, not just kept from its final name.
    for (const std::string& name : files(announcements)) EXPECT_NE(name.substr(0, 3), "tmp");
}

TEST_F(AnnouncementPackTest, AUserAnnouncementSurvivesEveryLoad) {
    // Unlisted, it is never swept.
    ASSERT_EQ(loadFile(test::packFile(1, 4, test::packList({}, 1), {})), kPackLoaded);
    EXPECT_TRUE(exists(mineRecord));
    // The mark itself must survive too, or the next load would sweep the item as the supplier's.
    EXPECT_TRUE(annUser(mineRecord));
}

} // namespace
} // namespace kav
