/*
 * Checks fixed margins: a 500 by 300 area leaves 484 by 284 inside.
 */
#include "app/window_geometry.h"

#include <gtest/gtest.h>

TEST(WindowGeometry, restoredBoundsAndBrowserPlacement) {
    EXPECT_EQ(pg::app::RestoredBounds(1024, 768), (pg::app::Bounds{10, 10, 1004, 688}));
    EXPECT_EQ(pg::app::BrowserPlacement(500, 300), (pg::app::Bounds{8, 8, 484, 284}));
}
