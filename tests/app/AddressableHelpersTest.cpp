// Loads through an asset reference, and instances held with their component.

#include <gtest/gtest.h>

#include "app/AddressableHelpers.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/scene/World.h"

namespace {

using namespace Taviq::Kelvor;

// Carries no data or behaviour; it only gives the "Rig" template a component type that an instance
// can be asked for, here on the child "Camera" and not on the root.
class Marker : public Engine::Component {};

class Addressables : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<Engine::World>();
        loader = std::make_unique<Engine::AssetLoader>(*world);
        Engine::Assets::RegisterTemplate("Rig", [](Engine::Object& root) { root.AddChild("Camera").AddComponent<Marker>(); });
        owner = &world->PersistentScene().CreateObject("Owner");
    }
    void TearDown() override {
        // The loader was built on the world, so it goes first; global state is reset last, when
        // neither is alive any more.
        loader.reset();
        world.reset();
        Engine::ResetGlobals();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world->Tick(1.0f / 60.0f);
        }
    }
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::AssetLoader> loader;
    Engine::Object* owner = nullptr;
};

TEST_F(Addressables, TheSameOwnerIsCalledOnceForARunningLoadAndAtOnceForAFinishedOne) {
    AssetReference reference{"Rig", {}, {}};
    int calls = 0;
    auto count = [&](const Engine::AssetHandle<Engine::Template>&) { ++calls; };
    auto first = AddressableHelpers::LoadAssetAsyncIfValid<Engine::Template>(reference, *owner, count);
    auto second = AddressableHelpers::LoadAssetAsyncIfValid<Engine::Template>(reference, *owner, count);
    // Nothing has ticked yet, so the load is still running and neither request has called back.
    // Three frames later the count is 1, not 2, because the second request came from the same
    // owner with the same callback.
    EXPECT_EQ(calls, 0);
    Frames(3);
    EXPECT_EQ(calls, 1);
    auto third = AddressableHelpers::LoadAssetAsyncIfValid<Engine::Template>(reference, *owner, count);
    EXPECT_EQ(calls, 2) << "a finished load calls back before returning";
    EXPECT_TRUE(third.Succeeded());
}

TEST_F(Addressables, AnInstanceGivesItsComponentAndAReleaseBeforeInstantiatingOnlyWarns) {
    AddressableAsset<Marker> rig{"Rig", {}};
    rig.Release();
    EXPECT_FALSE(rig.IsValid());
    rig.InstantiateAsync();
    EXPECT_FALSE(rig.Result());
    Frames(3);
    ASSERT_TRUE(rig.IsValid());
    // The reference is taken while the instance lives. After the release and one more frame it
    // tests false by itself, so holders can check it instead of being told.
    auto marker = rig.Result();
    rig.Release();
    Frames(1);
    EXPECT_FALSE(marker) << "releasing destroys the instance";
}

}  // namespace
