/*
 * Checks references that notice when their object is destroyed: they turn false, throw when used,
 * and can still be told from ones never set. The small class family puts the tracked base between
 * two unrelated interfaces, so converting, casting and comparing references has to work although
 * the parts of one object lie at different addresses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

#include "engine/core/Ref.h"

namespace {

using Engine::DeadReferenceError;
using Engine::Ref;
using Engine::Trackable;

struct Shape {
    virtual ~Shape() = default;
    [[nodiscard]] virtual int Corners() const = 0;
};
struct Colour {
    virtual ~Colour() = default;
    int rgb = 0xff0000;
};
struct Square : Colour, Trackable, Shape {
    [[nodiscard]] int Corners() const override { return 4; }
};
// Shares the Shape interface with Square but has no Trackable base, so nothing can follow its
// lifetime.
struct Plain : Shape {
    [[nodiscard]] int Corners() const override { return 0; }
};

TEST(Ref, OutlivesItsObjectAndCanBeToldFromOneNeverSet) {
    auto square = std::make_unique<Square>();
    Ref<Square> ref(*square);
    // Shape itself is not trackable; the lifetime comes along from the Ref it is converted from.
    Ref<Shape> shape = ref;
    EXPECT_TRUE(ref);
    EXPECT_EQ(shape->Corners(), 4);

    square.reset();
    for (bool alive : {static_cast<bool>(ref), static_cast<bool>(shape)}) {
        EXPECT_FALSE(alive);
    }
    // Set but dead is a state of its own: IsSet stays true after the object is gone, while a Ref
    // never given an object is neither set nor dead.
    EXPECT_TRUE(ref.IsSet());
    EXPECT_TRUE(shape.IsDead());
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_THROW((void)shape->Corners(), DeadReferenceError);
    EXPECT_THROW((void)*ref, DeadReferenceError);

    Ref<Square> never;
    EXPECT_FALSE(never);
    EXPECT_FALSE(never.IsSet());
    EXPECT_FALSE(never.IsDead());
    EXPECT_THROW((void)*never, DeadReferenceError);
}

TEST(Ref, CastsBetweenTheInterfacesOfOneObject) {
    Square square;
    Ref<Shape> shape = Ref<Square>(square);
    // Shape and Colour are not related to each other, so this cast goes sideways through the real
    // object. Casting to Plain, which the object is not, gives an empty Ref.
    Ref<Colour> colour = shape.As<Colour>();
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->rgb, 0xff0000);
    EXPECT_FALSE(shape.As<Plain>());

    Shape& asShape = square;
    // Only a Shape& is known here, so Of has to find the Trackable part at run time.
    EXPECT_TRUE(Ref<Shape>::Of(asShape));
    Plain plain;
    EXPECT_FALSE(Ref<Shape>::Of(plain).IsSet()) << "an object that is not trackable gives an empty Ref";
}

TEST(Ref, RefsToOneObjectAreEqualThroughAnyInterfaceAndHashAlike) {
    Square square;
    Square other;
    Ref<Square> direct(square);
    Ref<Shape> shape = direct;
    Ref<Colour> colour = direct.As<Colour>();
    EXPECT_TRUE(direct == shape);
    EXPECT_TRUE(shape == colour);
    EXPECT_FALSE(direct == Ref<Square>(other));
    EXPECT_TRUE(direct == square);
    EXPECT_TRUE(Ref<Shape>() == Ref<Colour>());

    // The first two refer to the same square and the third to the other, so two entries remain.
    // That holds only if equal Refs also hash alike.
    std::unordered_set<Ref<Shape>> set{shape, Ref<Shape>(Ref<Square>(square)), Ref<Shape>(Ref<Square>(other))};
    EXPECT_EQ(set.size(), 2u);
}

TEST(Ref, ACopyOfATrackableHasALifetimeOfItsOwn) {
    auto original = std::make_unique<Square>();
    // Copies the Trackable base too. If the copy took over the original's lifetime, resetting the
    // original would make toCopy dead.
    Square copy = *original;
    Ref<Square> toCopy(copy);
    original.reset();
    EXPECT_TRUE(toCopy);
}

}  // namespace
