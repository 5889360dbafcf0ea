// The reveal card and the widgets of errands, rewards and routes, over the career's real managers.

#include <gtest/gtest.h>

#include <tuple>

#include "career/CareerFixture.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/text/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/binding/DataContext.h"
#include "framework/binding/Instantiator.h"
#include "persistence/EnumNames.h"
#include "ui/bindings/BusDealershipBindings.h"
#include "ui/bindings/QuestBindings.h"
#include "ui/bindings/RouteInfoBindings.h"

namespace {

using namespace Taviq::Kelvor;
using Taviq::Application::UI::DataContext;

// The builder captures the name pointer itself and not a copy of the text, so the name has to live
// as long as the template. The string literals passed below do.
Engine::Template Card(const char* name) {
    return Engine::Template(name, [name](Engine::Object& root) {
        root.SetName(name);
        root.AddComponent<Engine::RectTransform>();
    });
}
// Tests hand these to the bindings by address, and the object name tells afterwards which of the
// two was instantiated.
Engine::Template BusCard = Card("BusCard"), DefaultCard = Card("DefaultCard");
/// A bus card with the line that says how many more it stands for.
Engine::Template BusCardWithOthers("BusCard", [](Engine::Object& root) {
    root.SetName("BusCard");
    root.AddComponent<Engine::RectTransform>();
    // The test for several buses looks this child up by the name Others and reads its Text, so the
    // name is part of the contract with that test.
    Engine::Object& line = root.AddChild("Others");
    line.AddComponent<Engine::RectTransform>();
    line.AddComponent<Engine::Text>();
    line.AddComponent<BindText_Revealable_Others>();
});

// Puts a founded career's managers within reach of the bindings and offers two ways to build a
// widget on top of them. Widget suits bindings that write to their own object, Shown those that
// switch another object on and off. Both run a frame before they return, so a test can read the
// result at once; after any later change to the career it has to call Frame itself.
struct CardsFixture {
    CardsFixture() {
        // The texts are loaded and English is chosen before any widget exists, because the tests
        // compare against literal English strings.
        Engine::Localization::SetFolder(KELVOR_SOURCE_DIR "/assets/text");
        (void)Engine::Localization::SelectLocale("en");
        career.Found();
        // Without the updater object in the scene, a tick would have nothing to drive the bindings
        // with.
        career.world.PersistentScene().CreateObject("root").AddComponent<Taviq::Bindings::BindBaseUpdater>();
        Taviq::Bindings::BindBase::SetExternal(career.reveals);
        Taviq::Bindings::BindBase::SetExternal(career.unlocks);
        Taviq::Bindings::BindBase::SetExternal(*career.missions);
        Taviq::Bindings::BindBase::SetExternal(career.buses);
        Taviq::Bindings::BindBase::SetExternal(career.routes);
        Taviq::Bindings::BindBase::SetExternal(career.tracker);
    }
    // Members are destroyed after this body, so the career and its world still exist while the
    // widgets are taken down.
    ~CardsFixture() {
        // The screen goes before the services, as in the game.
        for (Engine::Object* made : screen) {
            made->Destroy();
        }
        // One tick between the Destroy calls and ResetGlobals lets the world deal with the
        // destroyed objects while the published managers can still be reached.
        Frame();
        Engine::ResetGlobals();
    }
    // Advances the world by one step of a sixtieth of a second.
    void Frame() { career.world.Tick(1.0f / 60.0f); }

    /// An object of the screen with a label, its data and one binding, active.
    template <class Binding>
    Binding& Widget(Engine::DataValue data = {}) {
        // Created inactive, so that the text, the data and the binding are all in place before the
        // object is switched on.
        Engine::Object& object = career.world.PersistentScene().CreateObject("Widget", false);
        screen.push_back(&object);
        object.AddComponent<Engine::RectTransform>();
        object.AddComponent<Engine::Text>();
        // With no argument the value is empty and the object gets no data context at all. The
        // blank mission title below is tested in that way.
        if (data.HasValue()) {
            DataContext::AssignData(object, std::move(data));
        }
        Binding& binding = object.AddComponent<Binding>();
        object.SetActive(true);
        Frame();
        return binding;
    }
    /// A shown-or-hidden widget: the binding on one object, its target another.
    template <class Binding>
    Engine::Object& Shown(Engine::DataValue data = {}) {
        // The binding lives on the holder, which stays active. If it sat on the target, hiding the
        // target would switch off the very object that has to show it again.
        Engine::Object& holder = career.world.PersistentScene().CreateObject("Holder", false);
        screen.push_back(&holder);
        if (data.HasValue()) {
            DataContext::AssignData(holder, std::move(data));
        }
        Engine::Object& target = holder.AddChild("Target");
        // The target is set before the holder is activated, so the binding never runs without one.
        holder.AddComponent<Binding>().target = Engine::Ref<Engine::Object>(target);
        holder.SetActive(true);
        Frame();
        return target;
    }

    Testing::Career career;
    // Plain pointers to objects owned by the career's world, kept for the destructor. A test that
    // builds a screen object by hand has to add it here too, as the rating test does with its row
    // of stars.
    std::vector<Engine::Object*> screen;
};

// Expects the binding to share its object with a Text, as Widget arranges.
std::string TextOf(const Engine::Component& binding) { return binding.Owner().GetComponent<Engine::Text>()->text; }

TEST(RevealCard, WaitsForTheMissionOverlayThenShowsTheNewBusAndMarksItSeen) {
    CardsFixture f;
    // A copy of the model's data, so the data context given to each badge does not depend on the
    // manager's own record.
    BusData model = *f.career.buses.GetBusData(BusID::Pellby9);
    EXPECT_FALSE(f.Shown<BindActive_UnlockManager_Bus_IsNew>(Engine::DataValue::Copy(model)).ActiveSelf()) << "a locked model is not new";

    Taviq::Bindings::Instantiator instantiator;
    auto& reveal = f.Widget<BindPrefab_RevealManager_CurrentReveal>();
    // Widget has already run a frame by now, but no reveal has been triggered yet, so the prefabs
    // can still be filled in afterwards.
    reveal.instantiator = &instantiator;
    reveal.busPrefab = &BusCard;
    reveal.defaultPrefab = &DefaultCard;
    f.career.missions->UserHandleMissionComplete();  // the first story mission's start overlay comes up
    ASSERT_TRUE(f.career.missions->StartedMission());
    // Unlock, refresh and trigger come in this order: the reveal has to find the newly opened bus.
    // All of it happens while the mission overlay is up.
    f.career.unlocks.ForceUnlock(BusID::Pellby9);
    f.career.unlocks.RefreshUnlocks();
    f.career.reveals.TriggerNextReveal();
    f.Frame();
    // The manager already has a current reveal here while the binding has no instance. That shows
    // the card is being held back, and not that there was nothing to reveal.
    ASSERT_TRUE(f.career.reveals.CurrentReveal());
    EXPECT_EQ(reveal.Instance(), nullptr) << "the mission overlay goes first";
    // A second badge, built after the unlock. It is kept until the end of the test, where the same
    // object has to switch off again.
    Engine::Object& badge = f.Shown<BindActive_UnlockManager_Bus_IsNew>(Engine::DataValue::Copy(model));
    EXPECT_TRUE(badge.ActiveSelf()) << "unlocked and not seen yet";

    // Starting the mission closes its overlay. No reveal is triggered a second time, so the card
    // that appears belongs to the one that was waiting.
    f.career.missions->UserStartMission();
    f.Frame();
    Engine::Object* card = reveal.Instance();
    ASSERT_NE(card, nullptr) << "the same reveal, once the overlay is closed";
    EXPECT_EQ(card->Name(), "BusCard");
    auto bus = DataContext::FindDataContext<BusData>(*card);
    ASSERT_TRUE(bus) << "the bus widgets of the card find the model";
    EXPECT_EQ(bus->Value().As<BusData>()->busID, BusID::Pellby9);
    EXPECT_TRUE(f.career.unlocks.IsState(BusID::Pellby9, UnlockableState::Marked));
    // The bus is already marked as seen at this point; the extra tick lets the badge's binding
    // pick that up.
    f.Frame();
    EXPECT_FALSE(badge.ActiveSelf()) << "seen on its card, it is no longer new";
}

TEST(RevealCard, ACardForSeveralBusesSaysHowManyMoreInWordsAndMarksEachSeen) {
    // A case with count n opens the first n of these.
    const std::vector<BusID> opened{BusID::Pellby9, BusID::Brenner18, BusID::Halden18};
    for (const auto& [count, expected] :
         std::vector<std::pair<size_t, std::string>>{{1, ""}, {2, "and one more new bus"}, {3, "and 2 more new buses"}}) {
        // A new career for each count, so that buses opened in one case are not unlocked or marked
        // already in the next.
        CardsFixture f;
        Taviq::Bindings::Instantiator instantiator;
        auto& reveal = f.Widget<BindPrefab_RevealManager_CurrentReveal>();
        reveal.instantiator = &instantiator;
        reveal.busPrefab = &BusCardWithOthers;
        reveal.defaultPrefab = &DefaultCard;
        // The card shows one bus and its line counts the rest. One bus leaves nothing to say, two
        // leave one, which has its own wording, and three leave 3 - 1 = 2, which is written as a
        // figure with the plural.
        for (size_t k = 0; k < count; ++k) {
            f.career.unlocks.ForceUnlock(opened[k]);
        }
        f.career.unlocks.RefreshUnlocks();
        f.career.reveals.TriggerNextReveal();
        f.Frame();
        // The card is itself made during a tick, and the line inside it is a further binding. The
        // second tick makes sure that line has run before its text is read.
        f.Frame();
        Engine::Object* card = reveal.Instance();
        ASSERT_NE(card, nullptr) << count;
        EXPECT_EQ(card->FindChild("Others")->GetComponent<Engine::Text>()->text, expected) << count << " buses opened";
        for (size_t k = 0; k < count; ++k) {
            EXPECT_TRUE(f.career.unlocks.IsState(opened[k], UnlockableState::Marked)) << "the card stands for each, shown or not: " << k;
        }
    }
}

TEST(DealershipPanel, SaysTheDepotIsFullOnceEveryPlaceHoldsABusAndNotBefore) {
    CardsFixture f;
    Engine::Object& line = f.Shown<BindActive_BusManager_FleetFull>();
    // A depot that was full from the start would skip the loop below and prove nothing about the
    // change.
    ASSERT_LT(f.career.buses.FleetBusCount(), f.career.buses.SlotCount());
    EXPECT_FALSE(line.ActiveSelf()) << "a free place";
    // The same model may be added again and again. A refused bus fails the assertion and leaves
    // the test, so the loop cannot spin forever on a fleet that stops growing.
    while (f.career.buses.FleetBusCount() < f.career.buses.SlotCount()) {
        ASSERT_EQ(f.career.buses.AddNewBusToFleet(BusID::Aldern12, false, true), BusManager::BusAddResult::Sucess);
    }
    f.Frame();
    EXPECT_TRUE(line.ActiveSelf()) << "every place taken";
}

TEST(MissionOverlay, ThePlainFormShowsAsSoonAsTheMissionStartsAndGoesWhenClosed) {
    CardsFixture f;
    Taviq::Bindings::Instantiator instantiator;
    auto& overlay = f.Widget<BindPrefab_MissionManager_MissionStartOverlay>();
    overlay.instantiator = &instantiator;
    overlay.prefab = &DefaultCard;
    EXPECT_EQ(overlay.Instance(), nullptr);
    // The same call raises the start overlay in the reveal test. Here one frame is enough for the
    // instance to appear.
    f.career.missions->UserHandleMissionComplete();
    f.Frame();
    ASSERT_NE(overlay.Instance(), nullptr) << "no turn to wait for";
    // The instance carries the errand as its data context, which is where widgets inside the
    // overlay would look for it.
    auto errand = DataContext::FindDataContext<ErrandView>(*overlay.Instance());
    ASSERT_TRUE(errand);
    EXPECT_TRUE(errand->Value().As<ErrandView>()->isStory);
    f.career.missions->UserStartMission();
    f.Frame();
    EXPECT_EQ(overlay.Instance(), nullptr);
}

TEST(ErrandWidgets, ShowWhatTheErrandIs) {
    CardsFixture f;
    ErrandView story;
    story.title = "First shift";
    story.completable = true;
    ErrandView busGoals;  // the requirements of a locked model
    busGoals.unlocks = BusID::Nordvik12;

    // The same binding with and without an errand: the title is put into a sentence, and with no
    // data the text is empty instead of a sentence with a gap.
    EXPECT_EQ(TextOf(f.Widget<BindText_MissionManager_MissionComplete_Title>(Engine::DataValue::Copy(story))),
              "Mission complete: First shift");
    EXPECT_EQ(TextOf(f.Widget<BindText_MissionManager_MissionComplete_Title>()), "");
    EXPECT_TRUE(f.Shown<BindActive_IErrand_IsComplitable>(Engine::DataValue::Copy(story)).ActiveSelf());
    EXPECT_FALSE(f.Shown<BindActive_IErrand_IsComplitable>(Engine::DataValue::Copy(busGoals)).ActiveSelf());

    EXPECT_TRUE(f.Shown<BindActive_IErrand_IsUnlocked>(Engine::DataValue::Copy(story)).ActiveSelf()) << "a mission is always open";
    // Kept by reference, so that the last check sees this same target switch on after the unlock
    // without being built again.
    Engine::Object& open = f.Shown<BindActive_IErrand_IsUnlocked>(Engine::DataValue::Copy(busGoals));
    EXPECT_FALSE(open.ActiveSelf());
    f.career.unlocks.ForceUnlock(BusID::Nordvik12);
    f.career.unlocks.ClearNew(BusID::Nordvik12);  // shown on its card, which tells the screens
    f.Frame();
    EXPECT_TRUE(open.ActiveSelf());

    const std::pair<Reward::Kind, const char*> kinds[] = {
        {Reward::Kind::currency, "Money"}, {Reward::Kind::management_xp, "Reputation"}, {Reward::Kind::bus, "Unlock"}};
    // Nothing but the kind is set, so the word cannot depend on an amount or a bus.
    for (auto [kind, word] : kinds) {
        Reward reward;
        reward.kind = kind;
        EXPECT_EQ(TextOf(f.Widget<BindText_IReward_RewardType>(Engine::DataValue::Copy(reward))), word);
    }
}

TEST(ObjectiveDisplay, FollowsWhatTheGoalCounts) {
    using enum TrackType;
    using D = ObjectiveDisplay;
    // The pairs show what decides. RouteDriven with a target of 1 is a checkmark and with 10 a
    // count, yet BusLevelSpecific with a target of 1 is still a count. The route ratings stay
    // checkmarks even with targets of 4 and 3, and a target of 0 turns DriverLevel from a count
    // into a checkmark.
    const std::tuple<TrackType, TrackMode, int64_t, D> cases[] = {
        {RouteRatingSpecific, TrackMode::Highest, 4, D::Checkmark},  // a rank is reached or not
        {RouteRating, TrackMode::Latest, 3, D::Checkmark},          {DriverLevel, TrackMode::Highest, 5, D::Absolute},  // "3 / 5"
        {BusLevelSpecific, TrackMode::Highest, 1, D::Absolute},     {OwnBusEngineTypePercentage, TrackMode::Latest, 50, D::Percentage},
        {RouteDriven, TrackMode::Increment, 1, D::Checkmark},       {RouteDriven, TrackMode::Increment, 10, D::Absolute},
        {DriverLevel, TrackMode::Highest, 0, D::Checkmark},  // nothing to count towards
    };
    for (auto [type, mode, target, display] : cases) {
        EXPECT_EQ(DisplayOf({type, "", mode, target}), display) << EnumText(type) << " " << target;
    }
}

TEST(RouteRating, StarsAndTextFollowTheBestRankDriven) {
    CardsFixture f;
    const Route route = f.career.routes.GetRoutes(false).front();
    auto& text = f.Widget<BindText_RouteManager_Rating>(Engine::DataValue::Copy(route));
    // Built by hand because this binding takes a list of targets, which neither helper of the
    // fixture provides. The row stays inactive until all five stars are listed.
    Engine::Object& row = f.career.world.PersistentScene().CreateObject("Stars", false);
    f.screen.push_back(&row);
    DataContext::AssignData(row, Engine::DataValue::Copy(route));
    auto& stars = row.AddComponent<BindActives_Route_Rating>();
    for (int i = 0; i < 5; ++i) {
        stars.targets.emplace_back(row.AddChild("Star"));
    }
    row.SetActive(true);
    f.Frame();
    // Counts the active stars anew at each call, so it can be used before and after the drives.
    auto shown = [&] { return std::ranges::count_if(stars.targets, [](const auto& star) { return star->ActiveSelf(); }); };
    EXPECT_EQ(shown(), 0) << "never rated";
    EXPECT_EQ(TextOf(text), "Not driven yet");

    // The ratings 4 and then 2 must leave four stars. Taking the latest would show two, and adding
    // them up would light all five.
    f.career.Drive(route, 4);
    f.career.Drive(route, 2);  // a worse drive keeps the best
    f.Frame();
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(TextOf(text), "Stars at best: 4");
}

}  // namespace
