// The enable rules of the main window's menu items and buttons.
#include "control/CommandEnables.h"
#include "control/CommandIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace kav {
namespace {

using namespace command;

struct Case {
    const char* what;
    WindowFacts facts;
    std::vector<int> enabled;
    std::vector<int> disabled;
    bool stopPressed;
};

TEST(CommandEnables, FollowSelectionStateAndSettings) {
    WindowFacts off;
    WindowFacts playing;
    playing.playerOn = true;
    playing.playlistRows = 3;
    playing.playlistSelected = 1;
    playing.manualSelected = 2;
    WindowFacts waiting; // on, with an empty playlist
    waiting.suspended = true;
    WindowFacts paging = off;
    paging.micPageEnabled = true;
    WindowFacts pagingHidden = paging;
    pagingHidden.viewAnnouncements = false;

    const std::vector<Case> cases = {
        {"off, nothing selected",
         off,
         {kStart, kButtonStart, kOptions, kLoadPlaylist, kExit},
         {kStop,
          kButtonStop,
          kTrayStop,
          kSkip,
          kButtonSkip,
          kTraySkip,
          kPlayNow,
          kButtonPlayNow,
          kPlayNext,
          kPlayAtEnd,
          kAddAtTop,
          kPlaylistAddAtTop,
          kAddAtBottom,
          kPlaylistAddAtBottom,
          kRemoveFromPlaylist,
          kMoveUp,
          kMoveDown,
          kSelectAll,
          kSavePlaylist,
          kClearPlaylist,
          kButtonMicPage,
          kViewMicPageButton},
         true},
        {"playing with selections",
         playing,
         {kStop, kButtonStop, kTrayStop, kSkip, kButtonSkip, kTraySkip, kPlayNow, kButtonPlayNext,
          kButtonPlayAtEnd, kPlaylistAddAtBottom, kRemoveFromPlaylist, kMoveUp, kMoveDown,
          kSelectAll, kSavePlaylist, kClearPlaylist},
         {kButtonMicPage},
         false},
        {"suspended: Stop yes, Skip no",
         waiting,
         {kStop, kButtonStop},
         {kSkip, kButtonSkip},
         false},
        {"paging set up", paging, {kButtonMicPage, kViewMicPageButton}, {}, true},
        {"paging set up, pane hidden", pagingHidden, {kButtonMicPage}, {kViewMicPageButton}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int id : c.enabled) EXPECT_TRUE(commandEnabled(id, c.facts)) << id;
        for (int id : c.disabled) EXPECT_FALSE(commandEnabled(id, c.facts)) << id;
        EXPECT_EQ(stopButtonPressed(c.facts), c.stopPressed);
    }
}

} // namespace
} // namespace kav
