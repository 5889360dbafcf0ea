#include <gtest/gtest.h>

#include "roadnet/Spline.h"

TEST(Spline, Placeholder) { EXPECT_TRUE(true); }
