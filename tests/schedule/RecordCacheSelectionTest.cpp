// Selection with the records kept between passes picks what selection reading every record
// picks, pass for pass, on libraries with seeded random weights, dates, rates and exact
// times, while records change, arrive and go between the passes.
#include "ScheduleFixture.h"
#include "core/RecordCache.h"
#include "schedule/AnnouncementSelection.h"
#include "schedule/MusicSelection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace kav::test {
namespace {

// The two libraries differ in their cache pointers: left null, the context carries no kept
// records; set, selection works from them. The caches are declared after lib, so they are
// destroyed before its temporary folder.
struct Library {
    explicit Library(Moment start) : lib(start) {}
    TestLibrary lib;
    SchedulerState state;
    std::unique_ptr<RecordCache> announcements, music;
};

// The same random library, the same way, in both.
void fill(TestLibrary& lib, uint32_t seed, Moment now) {
    std::mt19937 random(seed);
    // Each draw moves the generator on, so adding or reordering one changes everything drawn after
    // it. Both libraries come out alike because they make the same calls from the same seed.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 80; ++i) {
        const Moment played = pick(0, 4) == 0 ? 0 : now - pick(600, 30 * 86400);
        const std::string r =
            lib.track("Track " + std::to_string(i), played, pick(0, 250), pick(1, 4) * 50);
        if (pick(0, 6) == 0) setItemTimeStart(r, pick(0, 23) * 3600);
    }
    for (int i = 0; i < 25; ++i) {
        std::initializer_list<int32_t> none = {};
        const std::string r = lib.announcement("Ann " + std::to_string(i), pick(0, 8), none,
                                               pick(0, 3) != 0, pick(1, 10) * 10);
        // About a third get an exact time from 9:00 to 20:59. The test's 90 steps average 95
        // seconds, 8550 in all, so it runs from 8:50 to about 11:12 and reaches only the earlier
        // times.
        if (pick(0, 2) == 0) {
            addAutoplayTime(r, hms(pick(9, 20), pick(0, 59)));
            setAnnExactTime(r, pick(0, 1) == 1);
        }
    }
    iniSetInt(lib.settings, "settings", "sequenceintervalsecs", 240);
}

// One change between passes, drawn from `random` and made in the library.
void change(TestLibrary& lib, std::mt19937& random, int step) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // The track may already be gone. Removing it again does nothing, while the setters below can
    // bring it back as a record with only the value they write, since the fixture creates records
    // through the same calls.
    const std::string track = lib.music + "/Track " + std::to_string(pick(0, 79)) + ".raf";
    switch (pick(0, 5)) {
    case 0:
        setMusicRandomize(track, pick(0, 250));
        break;
    case 1:
        // Unlike in fill, the rate can be 0 here, which takes a track out of the choice while its
        // record stays.
        setItemRotationRate(track, pick(0, 4) * 50);
        break;
    case 2:
        lib.track("New " + std::to_string(step), 0, pick(0, 250));
        break;
    case 3:
        std::filesystem::remove(track);
        break;
    case 4:
        setAnnOrder(lib.announcements + "/Ann " + std::to_string(pick(0, 24)) + ".raf", pick(0, 8));
        break;
    default:
        break;
    }
}

TEST(RecordCacheSelection, PicksWhatReadingEveryRecordPicks) {
    for (uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        const Moment start = localAt(0, 8, 50);
        Library fresh(start), kept(start);
        fill(fresh.lib, seed, start);
        fill(kept.lib, seed, start);
        kept.announcements = std::make_unique<RecordCache>(kept.lib.announcements);
        kept.music = std::make_unique<RecordCache>(kept.lib.music);
        ASSERT_TRUE(kept.music->watching());
        fresh.state = kept.state = SchedulerState::atStart(start);
        // One generator for each library: the number of draws in change depends on the case, so a
        // shared one would give the two libraries different changes.
        std::mt19937 changes(seed * 7919), changesToo(seed * 7919);
        Moment now = start;
        int musicPicks = 0, announcementPicks = 0;
        for (int step = 0; step < 90; ++step) {
            std::vector<std::string> picked[2];
            int which = 0;
            for (Library* l : {&fresh, &kept}) {
                ScheduleContext ctx = l->lib.context();
                ctx.announcementRecords = l->announcements.get();
                ctx.musicRecords = l->music.get();
                const Projected p = projected(now);
                int32_t wake = 900;
                const size_t before = l->lib.playlist.appended.size();
                if (!selectAnnouncement(ctx, l->state, p.now, p.timeOfDay, p.dayBit, wake))
                    selectMusic(ctx, l->state, p.now, p.timeOfDay, p.dayBit, wake);
                // Names are compared, not paths, because the libraries sit in different temporary
                // folders.
                for (size_t i = before; i < l->lib.playlist.appended.size(); ++i)
                    picked[which].push_back(
                        itemDisplayName(l->lib.playlist.appended[i].recordPath));
                // The wake is compared too, so passes that pick nothing must still agree, and
                // front() below has an element to return.
                picked[which].push_back(std::to_string(wake));
                ++which;
            }
            ASSERT_EQ(picked[0], picked[1]) << "step " << step;
            const std::string first = picked[0].front();
            (first.rfind("Track", 0) == 0 || first.rfind("New", 0) == 0 ? musicPicks
                                                                        : announcementPicks)++;
            change(fresh.lib, changes, step);
            change(kept.lib, changesToo, step);
            now += 37 + step % 5 * 29;
            // The moment is in seconds and the clocks in milliseconds; all three move by the same
            // step, 37 to 153 seconds.
            fresh.lib.clock.advanceMs((37 + step % 5 * 29) * 1000);
            kept.lib.clock.advanceMs((37 + step % 5 * 29) * 1000);
        }
        // Without these minimums the comparison could pass on a run that hardly exercised one of
        // the two selections.
        EXPECT_GT(musicPicks, 15);
        EXPECT_GT(announcementPicks, 5);
        // The same histories were written.
        for (const std::string& r : TestLibrary::scan(fresh.lib.music)) {
            const std::string other = kept.lib.music + r.substr(fresh.lib.music.size());
            EXPECT_EQ(readText(r), readText(other)) << r;
        }
        // Records were read once each, and again only when they changed.
        EXPECT_LT(kept.music->reads(), 80u + 3 * 90u);
    }
}

} // namespace
} // namespace kav::test
