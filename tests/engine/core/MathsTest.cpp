/*
 * Pins the edge cases of the maths helpers: zero and negative zero, empty ranges, ties in
 * rounding, vectors too short to normalise, angles below zero, and curves with no key, one key or
 * unsorted keys. Each test calls the functions with literal values, so there is no shared state
 * and no order to keep.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Maths.h"

namespace {

namespace Maths = Engine::Maths;

TEST(Maths, SignOfZeroIsPlusOne) {
    EXPECT_EQ(Maths::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as not negative. The tiny value below
    // shows that there is no dead zone around zero.
    EXPECT_EQ(Maths::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Maths::Sign(3.0f), 1.0f);
    EXPECT_EQ(Maths::Sign(-1e-20f), -1.0f);
}

TEST(Maths, LerpsClampAndTheUnclampedOneDoesNot) {
    EXPECT_FLOAT_EQ(Maths::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Maths::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Maths::Lerp(2.0f, 4.0f, 7.0f), 4.0f);
    // 2 + (4 - 2) * 2 = 6, past the end; the clamped version would stop at 4.
    EXPECT_FLOAT_EQ(Maths::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_EQ(Maths::Lerp(glm::vec3(0), glm::vec3(2, 4, 6), 1.5f), glm::vec3(2, 4, 6));
    EXPECT_FLOAT_EQ(Maths::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(Maths::InverseLerp(10.0f, 20.0f, 25.0f), 1.0f);
    // A falling range works too: (25 - 20) / (10 - 20) is -0.5, which clamps to 0.
    EXPECT_FLOAT_EQ(Maths::InverseLerp(20.0f, 10.0f, 25.0f), 0.0f);
    EXPECT_EQ(Maths::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f) << "an empty range is no NaN";
}

TEST(Maths, RoundsHalvesToEven) {
    struct Case {
        float value;
        float rounded;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 where std::round gives 3. The last two cases
    // are no ties and go to the nearest.
    for (auto [value, rounded] : {Case{0.5f, 0.0f}, Case{1.5f, 2.0f}, Case{2.5f, 2.0f}, Case{3.5f, 4.0f}, Case{-2.5f, -2.0f},
                                  Case{-3.5f, -4.0f}, Case{2.4f, 2.0f}, Case{2.6f, 3.0f}}) {
        EXPECT_EQ(Maths::Round(value), rounded) << value;
        EXPECT_EQ(Maths::RoundToInt(value), static_cast<int>(rounded)) << value;
    }
}

TEST(Maths, NormalisingATinyVectorGivesZeroAndALookRotationOfZeroIsIdentity) {
    // The cut-off lies between lengths 1e-5 and 3e-5: below it the result is zero, above it a true
    // unit vector.
    EXPECT_EQ(Maths::Normalise(glm::vec3(1e-5f, 0, 0)), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(glm::length(Maths::Normalise(glm::vec3(3e-5f, 0, 0))), 1.0f);
    glm::quat look = Maths::LookRotation(glm::vec3(0.0f));
    EXPECT_FALSE(std::isnan(look.w));
    EXPECT_EQ(look, glm::quat(1, 0, 0, 0));
    // Forward and up are parallel here, so a cross product of the two vanishes. Only the absence
    // of NaN is checked, not which rotation comes out.
    glm::quat up = Maths::LookRotation(glm::vec3(0, 1, 0));
    EXPECT_FALSE(std::isnan(up.w)) << "looking along up still gives a rotation";
}

TEST(Maths, EulerAnglesReadBackFromZeroTo360) {
    glm::vec3 back = Maths::EulerAngles(Maths::Euler({-30.0f, 90.0f, 10.0f}));
    // -30 is read back as -30 + 360 = 330.
    EXPECT_NEAR(back.x, 330.0f, 1e-3f);
    EXPECT_NEAR(back.y, 90.0f, 1e-3f);
    EXPECT_NEAR(back.z, 10.0f, 1e-3f);
}

TEST(Curve, EmptyIsZeroAndOneKeyIsConstant) {
    EXPECT_EQ(Maths::Curve().Evaluate(3.0f), 0.0f);
    // One key at 2 with value 7. There is no second key to interpolate towards, so its last two
    // numbers have no effect.
    Maths::Curve one({{2.0f, 7.0f, 5.0f, 5.0f}});
    EXPECT_EQ(one.Evaluate(-10.0f), 7.0f);
    EXPECT_EQ(one.Evaluate(10.0f), 7.0f);
}

TEST(Curve, ClampsAtItsEndsAndInterpolatesBetween) {
    auto curve = Maths::Curve::Linear({{2.0f, 30.0f}, {0.0f, 10.0f}, {1.0f, 20.0f}});  // any order
    EXPECT_FLOAT_EQ(curve.Evaluate(-5.0f), 10.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 15.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 20.0f);
    // Between the keys at 1 and 2: 20 + 0.25 * (30 - 20) = 22.5.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), 22.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(9.0f), 30.0f);
    // NaN compares false with everything, so a key search needs a defined answer for it: the first
    // key's value.
    EXPECT_FLOAT_EQ(curve.Evaluate(NAN), 10.0f);

    // Flat tangents ease in and out: the middle is the mean, the quarter is below the straight line.
    Maths::Curve eased({{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_FLOAT_EQ(eased.Evaluate(0.5f), 0.5f);
    EXPECT_LT(eased.Evaluate(0.25f), 0.25f);
}

}  // namespace
