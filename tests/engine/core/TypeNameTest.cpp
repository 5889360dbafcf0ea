/*
 * Checks that a type's name comes out without its namespaces, for named and unnamed ones alike,
 * and also for the arguments inside a template's name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/TypeName.h"

namespace Outer::Inner {
struct StateDriveBase {};
}  // namespace Outer::Inner

namespace {
struct Hidden {};
}  // namespace

TEST(TypeName, IsTheSimpleNameWithoutNamespaces) {
    EXPECT_EQ(Engine::TypeName<Outer::Inner::StateDriveBase>(), "StateDriveBase");
    EXPECT_EQ(Engine::TypeName<Hidden>(), "Hidden");
    EXPECT_EQ(Engine::TypeName<std::vector<Outer::Inner::StateDriveBase>>().substr(0, 22), "vector<StateDriveBase,");
}
