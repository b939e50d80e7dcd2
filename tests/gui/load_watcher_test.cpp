// When a load counts as complete, against a clock the test sets. Whether a grace has begun is
// read at once; only a grace that has begun is waited for.

#include "browser/load_watcher.h"

#include <QTest>
#include <gtest/gtest.h>

using pg::browser::LoadWatcher;

TEST(LoadWatcher, theDocumentBeingLeftNeverEndsTheNewLoad) {
    pg::core::TestClock clock(100000);
    LoadWatcher watcher(clock);
    int gracesOver = 0;
    watcher.setGrace(0); // a grace, once started, is over at the next turn of the event loop
    watcher.setGraceOver([&] {
        ++gracesOver;
        watcher.end();
    });
    watcher.begin();

    // The old document answers first, parsed: it began well before this load.
    watcher.documentSeen(90000, true);
    EXPECT_FALSE(watcher.graceRunning());

    // The new one (its clock a little behind ours) has arrived, its parse held up.
    watcher.documentSeen(99900, false);
    EXPECT_TRUE(watcher.graceRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gracesOver > 0; }, 30000));
    EXPECT_EQ(gracesOver, 1);
    EXPECT_FALSE(watcher.end()) << "the load had ended";
    watcher.documentSeen(100000, true);
    EXPECT_FALSE(watcher.graceRunning()) << "an ended load hears no more";

    clock.advance(5000);
    watcher.begin();
    EXPECT_FALSE(watcher.ended());
    watcher.documentSeen(104000, true);
    EXPECT_FALSE(watcher.graceRunning()) << "the document of the load before";
    EXPECT_EQ(gracesOver, 1);
}
