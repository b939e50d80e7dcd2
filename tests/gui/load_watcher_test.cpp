// When a load counts as complete, against a clock the test sets.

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
    QTest::qWait(20);
    EXPECT_EQ(gracesOver, 0);

    // The new one (its clock a little behind ours) has arrived, its parse held up.
    watcher.documentSeen(99900, false);
    QTest::qWait(20);
    EXPECT_EQ(gracesOver, 1);
    EXPECT_FALSE(watcher.end()) << "the load had ended";
    watcher.documentSeen(100000, true);
    QTest::qWait(20);
    EXPECT_EQ(gracesOver, 1) << "an ended load hears no more";

    clock.advance(5000);
    watcher.begin();
    EXPECT_FALSE(watcher.ended());
    watcher.documentSeen(104000, true);
    QTest::qWait(20);
    EXPECT_EQ(gracesOver, 1) << "the document of the load before";
}
