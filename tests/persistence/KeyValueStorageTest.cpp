// The preferences-store storage and the empty container.

#include <gtest/gtest.h>

#include "persistence/KeyValueStorage.h"
#include "persistence/NullStorage.h"
#include "persistence/SerializableTypes.h"

namespace Taviq::Kelvor {
namespace {

// Each entry gets the key `<context>_<name>`, so several profiles can share one store. Int and
// float use the store's own types, other values are kept as text.
TEST(KeyValueStorage, EntriesLiveUnderTheContextsPrefix) {
    auto store = std::make_shared<MemoryKeyValueStore>();
    auto serializer = std::make_shared<JSONSerializer>();
    PlayerPrefsStorageContainer profile("Profile0", serializer, store);
    profile.WriteEntry("Level", 12);
    profile.WriteEntry("Speed", 0.5f);
    // Five billion does not fit into 32 bits, so the number must survive as text.
    profile.WriteEntry("Money", int64_t{5'000'000'000});
    profile.WriteEntry("Colour", SerializableColor(1, 0, 0, 1));
    EXPECT_EQ(store->GetInt("Profile0_Level"), 12);
    EXPECT_EQ(store->GetFloat("Profile0_Speed"), 0.5f);
    EXPECT_EQ(store->GetString("Profile0_Money"), "5000000000");
    EXPECT_EQ(store->GetString("Profile0_Colour"), R"({"R":1.0,"G":0.0,"B":0.0,"A":1.0})");

    // A second container on the same store reads everything back, so the entries live in the store
    // and not in the container that wrote them.
    PlayerPrefsStorageContainer again("Profile0", serializer, store);
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<int>(again, "Level"), 12);
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<int64_t>(again, "Money"), 5'000'000'000);
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<SerializableColor>(again, "Colour"), SerializableColor(1, 0, 0, 1));
    int missing = 7;
    EXPECT_FALSE(again.TryReadEntry("Missing", missing));
    // A failed read also resets the target: the 7 becomes 0 and is not kept.
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(again.FileFormatVersion(), -1);
    // HasData is false although four entries can be read.
    EXPECT_FALSE(StorrageContainerUtil::HasData(again));
}

TEST(KeyValueStorage, TheEmptyContainerHasNothing) {
    NullContainer empty;
    EXPECT_FALSE(StorrageContainerUtil::HasData(empty));
    std::vector<int> list{1, 2};
    EXPECT_FALSE(empty.TryReadEntry("List", list));
    EXPECT_TRUE(list.empty());
    // Writing is accepted without an error and discarded; the read below still returns its
    // default.
    empty.WriteEntry("List", list);
    EXPECT_EQ(StorrageContainerUtil::ReadEntry(empty, "Level", -1), -1);
}

}  // namespace
}  // namespace Taviq::Kelvor
