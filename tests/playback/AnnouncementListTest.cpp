#include "playback/AnnouncementList.h"

#include "core/ItemDate.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {
namespace {

using test::TempFolder;

// The file as the layout describes it, written out by hand.
std::string expectedFile(int32_t time, const std::vector<AnnouncementListEntry>& entries) {
    auto u32 = [](uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[size_t(i)] = char((v >> (8 * i)) & 0xFF);
        return s;
    };
    auto field = [](std::string text, size_t bytes) {
        text.resize(bytes, '\0');
        return text;
    };
    std::string out = u32(0) + u32(uint32_t(time));
    for (const auto& e : entries)
        out += u32(e.confirm ? 1 : 0) + field(e.name, 32) + field(e.script, 256);
    return out;
}

class AnnouncementListTest : public ::testing::Test {
protected:
    std::string record(const std::string& name, int order) {
        const std::string r = folder_.file(name + ".raf");
        setAnnOrder(r, order);
        return r;
    }

    test::ScopedZone zone_{"UTC0"};
    TempFolder folder_{"annlist"};
    const Moment now_ = test::localMomentOf(2024, 5, 6, 12);
};

TEST_F(AnnouncementListTest, ListsTheManualPlayAnnouncementsByOrderByteForByte) {
    // Orders 2, 0, 1 with the one at 1 not for manual play: the other two, in order.
    const std::string morning = record("Morning", 2);
    setAnnConfirmPlay(morning, true);
    writeItemScript(morning, "Good morning\r\nshoppers");
    record("Alpha", 0);
    setAnnManualPlay(record("Beta", 1), false);
    // A yearly expire never hides one; a full date at or before now does, a later one not.
    setItemExpire(record("Gamma", 3), toYearly(test::localMomentOf(2020, 1, 1)));
    setItemExpire(record("Delta", 4), now_);
    setItemExpire(record("Epsilon", 5), now_ + 1);
    record("Zeta", kOrderNotPlaced);
    // Of two with one order only the first enumerated is listed.
    record("Eta", 6);
    record("Theta", 6);
    std::string firstOfSix;
    for (const std::string& r : LibraryScan(folder_.path().string()))
        if (firstOfSix.empty() && annOrder(r) == 6) firstOfSix = itemDisplayName(r);
    // Long names and scripts are cut to what their fields hold.
    const std::string longName(40, 'L');
    writeItemScript(record(longName, 7), std::string(300, 's'));

    const auto entries = announcementListEntries(folder_.path().string(), now_);
    const std::vector<AnnouncementListEntry> expected = {
        {false, "Alpha", ""},    {true, "Morning", "Good morning\r\nshoppers"},
        {false, "Gamma", ""},    {false, "Epsilon", ""},
        {false, firstOfSix, ""}, {false, longName, std::string(300, 's')},
    };
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].confirm, expected[i].confirm);
        EXPECT_EQ(entries[i].script, expected[i].script);
    }

    std::vector<AnnouncementListEntry> cut = expected;
    cut.back().name.resize(31);
    cut.back().script.resize(255);
    EXPECT_EQ(encodeAnnouncementList(entries, now_), expectedFile(int32_t(now_), cut));
}

TEST_F(AnnouncementListTest, AnEmptyLibraryIsTheHeaderAloneAndAScriptEndsAtAZeroByte) {
    EXPECT_EQ(encodeAnnouncementList({}, now_), expectedFile(int32_t(now_), {}));
    EXPECT_EQ(encodeAnnouncementList({{false, "A", std::string("one\0two", 7)}}, now_),
              expectedFile(int32_t(now_), {{false, "A", "one"}}));
}

} // namespace
} // namespace kav
