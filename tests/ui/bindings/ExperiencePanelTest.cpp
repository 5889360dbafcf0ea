/*
 * Drives a prefab binding through whole frames and reads back the texts of the panel it made. The
 * fixture founds a career, publishes its experience manager and its reveals to the bindings, then
 * switches the holder on. From there a test changes the experience or the reveals, runs a frame so
 * that the updater can pass the change on, and compares the labels. The flag given to the fixture
 * decides whether the panel follows the experience itself or the counted reveal.
 */
#include <gtest/gtest.h>

#include "career/CareerFixture.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/binding/Instantiator.h"
#include "ui/bindings/HeaderBindings.h"

namespace {

using namespace Taviq::Kelvor;

/// A panel of the driver's track: its level and its progress, as the header and the results show them.
Engine::Template DriverPanel("DriverPanel", [](Engine::Object& root) {
    // The labels have to exist before the bindings are added, since these are attached by looking
    // the children up by name.
    root.AddComponent<Engine::RectTransform>();
    for (const char* name : {"Level", "Progress"}) {
        Engine::Object& label = root.AddChild(name);
        label.AddComponent<Engine::RectTransform>();
        label.AddComponent<Engine::Text>();
    }
    root.FindChild("Level")->AddComponent<BindText_ExperienceInfo_Level>();
    root.FindChild("Progress")->AddComponent<BindText_ExperienceInfo_LevelProgress>();
});

struct PanelFixture {
    explicit PanelFixture(bool useRevealSystem) {
        career.Found();
        career.world.PersistentScene().CreateObject("root").AddComponent<Taviq::Bindings::BindBaseUpdater>();
        // Created inactive, so the binding has its instantiator, prefab and flag, and both
        // externals are set, before it is first switched on.
        Engine::Object& holder = career.world.PersistentScene().CreateObject("Header", false);
        holder.AddComponent<Engine::RectTransform>();
        binding = &holder.AddComponent<BindPrefab_ExperienceManager_DriverInfo>();
        binding->instantiator = &instantiator;
        binding->prefab = &DriverPanel;
        binding->useRevealSystem = useRevealSystem;
        Taviq::Bindings::BindBase::SetExternal(*career.experience);
        Taviq::Bindings::BindBase::SetExternal(career.reveals);
        holder.SetActive(true);
        Frame();
    }
    ~PanelFixture() {
        // The screen goes before the services, as in the game.
        binding->Owner().Destroy();
        Frame();
        Engine::ResetGlobals();
    }
    void Frame() { career.world.Tick(1.0f / 60.0f); }
    // A missing panel or label reads as "(none)", so a comparison fails with a readable value
    // instead of following a null pointer.
    std::string Text(const char* label) const {
        Engine::Object* panel = binding->Instance();
        auto found = panel != nullptr ? panel->FindChild(label) : Engine::Ref<Engine::Object>();
        return found ? found->GetComponent<Engine::Text>()->text : "(none)";
    }

    Testing::Career career;
    Taviq::Bindings::Instantiator instantiator;
    BindPrefab_ExperienceManager_DriverInfo* binding = nullptr;
};

TEST(ExperiencePanels, ALevelUpUpdatesThePanelInPlace) {
    PanelFixture f(false);
    Engine::Object* panel = f.binding->Instance();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(f.Text("Level"), "1");
    f.career.experience->ApplyXP(ExperienceTarget::Driver, 700);  // level 3, 200 into it
    f.Frame();
    EXPECT_EQ(f.binding->Instance(), panel) << "the same panel, not a new one";
    EXPECT_EQ(f.Text("Level"), "3");
    // Six characters cover "200 / " exactly; the amount needed for the next level stays out of the
    // comparison.
    EXPECT_EQ(f.Text("Progress").substr(0, 6), "200 / ");
}

TEST(ExperiencePanels, TheRevealedPanelWaitsForTheCountAndFollowsIt) {
    PanelFixture f(true);
    f.career.experience->ApplyXP(ExperienceTarget::Driver, 700);
    f.Frame();
    EXPECT_EQ(f.Text("Level"), "1") << "the gain is not shown before it is counted";
    // The 700 gained are counted in two parts: 300 reach level 2 but not 3, which starts at 500
    // (700 less the 200 left over), and the call without a limit counts the rest.
    f.career.reveals.DriverInfo().ApplyUpTo(300);
    f.Frame();
    EXPECT_EQ(f.Text("Level"), "2");
    f.career.reveals.DriverInfo().ApplyXP();
    f.Frame();
    EXPECT_EQ(f.Text("Level"), "3");
}

TEST(ExperiencePanels, AnotherProfileLoadedUnderTheScreenShowsItsOwnTrack) {
    PanelFixture f(true);
    f.career.experience->ApplyXP(ExperienceTarget::Driver, 700);
    f.career.reveals.DriverInfo().ApplyXP();
    f.Frame();
    ASSERT_EQ(f.Text("Level"), "3");
    // Loading refills the very record the panel shows, which says nothing of it.
    f.career.slot = 1;
    f.career.Found();
    f.Frame();
    EXPECT_EQ(f.Text("Level"), "1");
}

}  // namespace
