/*
 * Checks bindings that build template copies for the items of a list, a count, a chosen object or
 * the keys of a dictionary, and the animations that show and hide objects. The list tests change
 * the data, run a frame and compare the visible children with what is expected, while `made` tells
 * a reused copy from a new one. Copies may outlast their item, either kept for reuse or waiting to
 * be destroyed, so the helpers skip those. The animation tests create their own world, advance it
 * in fixed steps and compare values at chosen frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Clip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/binding/BindDictionary.h"
#include "framework/binding/BindList.h"
#include "framework/binding/BindPrefab.h"
#include "framework/binding/InOutAnimation.h"

namespace {

using namespace Taviq::Bindings;
using Taviq::Core::Containers::ObservableList;

/// A line of the list: its item is a name; `made` counts the copies built.
int made = 0;

// The builder runs once for each copy, which makes `made` the measure of how many were really
// built.
Engine::Template Line("Line", [](Engine::Object&) { ++made; });

class NameList : public BindObservableList<std::string> {
public:
    Taviq::Core::Containers::ObservableList<std::string>* list = nullptr;
    bool failing = false;

protected:
    Taviq::Core::Containers::IReadOnlyObservableList<std::string>* ObservableList() override {
        // Throws from inside the update, as a data source that is not available would, so a test
        // can see what a half-done update leaves behind.
        if (failing) {
            throw std::runtime_error("no list today");
        }
        return list;
    }
    bool Filter(const std::string& item) override { return item != "hidden"; }
};

class Lists : public ::testing::Test {
protected:
    void SetUp() override {
        // A global, so it must be set back or the counts of an earlier test would be added to this
        // one's.
        made = 0;
        Engine::Time::Reset();
        world.PersistentScene().CreateObject("root").AddComponent<BindBaseUpdater>();
        screen = &world.PersistentScene().CreateObject("screen");
        binding = &screen->AddComponent<NameList>();
        binding->instantiator = &instantiator;
        binding->prefab = &Line;
        binding->list = &names;
    }
    void TearDown() override { Engine::ResetGlobals(); }
    void Frame() { world.Tick(1.0f / 60.0f); }

    /// The items of the active children, in child order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (size_t i = 0; i < screen->ChildCount(); ++i) {
            Engine::Object& child = screen->Child(i);
            // Leaves out copies kept for reuse, which are inactive, and copies already destroyed
            // but not yet taken out of the child list.
            if (child.ActiveSelf() && !child.IsBeingDestroyed()) {
                auto context = Taviq::Application::UI::DataContext::FindDataContext<std::string>(child);
                // A child without data shows as "?", so the comparison fails with a readable text
                // where dereferencing null would crash.
                shown.push_back(context ? *context->Value().As<std::string>() : "?");
            }
        }
        return shown;
    }

    Instantiator instantiator;
    ObservableList<std::string> names;
    // Declared after the list and the instantiator, to which the binding holds plain pointers, so
    // the world is destroyed before them.
    Engine::World world;
    Engine::Object* screen = nullptr;
    NameList* binding = nullptr;
};

TEST_F(Lists, FollowAdditionsRemovalsAndReordering) {
    names.Add("a");
    names.Add("b");
    names.Add("a");  // a repeated item has one copy
    names.Add("hidden");
    Frame();
    // Four entries give two copies: the second "a" shares the first one's copy and the filter
    // drops "hidden".
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(made, 2);

    names.Insert(0, "c");
    Frame();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(made, 3) << "listed items keep their copies";

    // The list goes from c, a, b, a, hidden to c, b, a, hidden, and after the next line to c, a,
    // hidden. The copy of "a" must survive, because one "a" is still listed.
    names.RemoveAt(1);  // the first "a"; the second one stays listed
    names.Remove("b");
    Frame();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"c", "a"}));

    // Clearing and adding happen with no frame between them, so the update sees just the final
    // list and can match "a" and "c" to the copies that exist.
    names.Clear();
    names.Add("a");
    names.Add("c");
    Frame();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(made, 3) << "reordering moves copies, it makes none";

    binding->reverseOrder = true;
    // `reverseOrder` is a plain field and sends no notification, so the update has to be asked
    // for. The list is a, c and shows as c, a.
    binding->ForceUpdate(*screen);
    Frame();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"c", "a"}));
}

TEST_F(Lists, TheItemsLeftKeepTheirOrderWhenOneLeaves) {
    std::vector<std::string> listed;
    for (char c = 'a'; c <= 'l'; ++c) {
        // Builds a string of one character, so the list holds "a" to "l", twelve items.
        listed.emplace_back(1, c);
        names.Add(listed.back());
    }
    Frame();
    ASSERT_EQ(Shown(), listed);
    names.Remove("e");
    // Removes the same item from the expected list; the other eleven must match in the same order,
    // which would fail if a neighbour were moved into the gap.
    std::erase(listed, "e");
    Frame();
    EXPECT_EQ(Shown(), listed);
}

TEST_F(Lists, KeptCopiesComeBackAndAreShownAgainWhenTheyWereLeaving) {
    // With this mode, the copy of a removed item is kept while the binding is active and can be
    // used again, so `made` stays at 2 at the end.
    binding->caching = NameList::Caching::WhileActive;
    names.Add("a");
    names.Add("b");
    Frame();
    // The copies follow the list order, so child 1 belongs to "b". The reference stays valid
    // because the copy is kept, not destroyed.
    Engine::Object& b = screen->Child(1);
    // Gives the copy a hide phase of one second, about 60 frames, so it is still leaving when its
    // item comes back two frames later.
    b.AddComponent<InOutAnimation_Alpha_Curve_Simple>().outSeconds = 1.0f;
    names.Remove("b");
    Frame();
    Frame();
    ASSERT_TRUE(InOutAnimation::IsPlayingOut(&b));
    names.Add("b");
    Frame();
    // 90 frames are 1.5 seconds, longer than the old hide phase would have needed, so a leftover
    // deactivation would have happened by now.
    for (int i = 0; i < 90; ++i) {
        Frame();
    }
    EXPECT_TRUE(b.ActiveSelf()) << "a listed item must not end hidden by its old hide animation";
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(made, 2);
}

TEST_F(Lists, AFailedUpdateForgetsNoCopy) {
    names.Add("a");
    names.Add("b");
    Frame();
    binding->failing = true;
    // The list itself did not change, so the failing update has to be requested.
    binding->ForceUpdate(*screen);
    int errors = Engine::Log::ErrorCount();
    Frame();
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    binding->failing = false;
    // The failed update must not have lost track of the two copies. If it had, they would stay
    // visible, as nothing else would take them down.
    names.Remove("a");
    names.Remove("b");
    Frame();
    EXPECT_TRUE(Shown().empty()) << "copies of the failed update must still be taken down";
}

TEST_F(Lists, DisablingTakesTheCopiesDownUnlessKeptForever) {
    names.Add("a");
    Frame();
    binding->SetEnabled(false);
    Frame();
    // In the mode the fixture leaves in place, disabling destroys the copies, so one frame later
    // no child is left.
    EXPECT_EQ(screen->ChildCount(), 0u);
    binding->caching = NameList::Caching::Forever;
    binding->SetEnabled(true);
    Frame();
    binding->SetEnabled(false);
    Frame();
    // Kept forever, the copy survives disabling as an inactive child and is shown again on
    // enabling. Together with the one destroyed earlier, that makes two copies built.
    ASSERT_EQ(screen->ChildCount(), 1u);
    EXPECT_FALSE(screen->Child(0).ActiveSelf());
    binding->SetEnabled(true);
    Frame();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(made, 2);
}

class Stars : public BindPrefabCount<int> {
public:
    int count = 0;

protected:
    int Count() override { return count; }
};

TEST_F(Lists, CountedCopiesFollowTheNumberAndANegativeOneShowsNone) {
    auto& stars = screen->AddChild("stars").AddComponent<Stars>();
    stars.instantiator = &instantiator;
    stars.prefab = &Line;
    struct Case {
        int count;
        size_t shown;
    };
    // The same component goes through the cases in turn, so they cover filling from empty,
    // shrinking from 5 to 2, a negative count that removes the rest, and growing again from none.
    for (Case c : {Case{5, 5}, Case{2, 2}, Case{-3, 0}, Case{3, 3}}) {
        stars.count = c.count;
        stars.ForceUpdate(stars.Owner());
        Frame();
        size_t alive = 0;
        for (size_t i = 0; i < stars.Owner().ChildCount(); ++i) {
            // Copies taken down may still be in the child list after the frame, so only those not
            // being destroyed count.
            alive += stars.Owner().Child(i).IsBeingDestroyed() ? 0 : 1;
        }
        EXPECT_EQ(alive, c.shown) << "count " << c.count;
    }
}

/// The panel of the chosen item; `Engine::Template` copies count themselves in `made`.
class ChosenPanel : public BindPrefab<std::shared_ptr<std::string>> {
public:
    std::shared_ptr<std::string> chosen;
    // Runs the update directly and hands back its result, which here tells whether the panel was
    // replaced.
    bool Refresh() { return BindingUpdate(); }

protected:
    std::shared_ptr<std::string> Data() override { return chosen; }
};

// Does not touch `made`, and gives its copy a name by which the test recognises it.
Engine::Template Empty("Empty", [](Engine::Object& root) { root.SetName("Empty"); });

TEST_F(Lists, APanelFollowsTheChosenItemAndShowsItsEmptyFormWithout) {
    auto& panel = screen->AddChild("panel").AddComponent<ChosenPanel>();
    panel.instantiator = &instantiator;
    panel.prefab = &Line;
    panel.prefabNull = &Empty;
    auto a = std::make_shared<std::string>("a");
    panel.chosen = a;
    Frame();
    ASSERT_NE(panel.Instance(), nullptr);
    Engine::Object* first = panel.Instance();
    // The pointer is unchanged, so nothing is rebuilt and the copy remembered in `first` stays in
    // use.
    EXPECT_FALSE(panel.Refresh()) << "the same item keeps its panel";
    panel.chosen = std::make_shared<std::string>("b");
    EXPECT_TRUE(panel.Refresh());
    EXPECT_NE(panel.Instance(), first);
    // No frame has run since the replacement, so the old panel can still be asked about its state.
    EXPECT_TRUE(first->IsBeingDestroyed());
    EXPECT_EQ(*Taviq::Application::UI::DataContext::FindDataContext<std::string>(*panel.Instance())->Value().As<std::string>(), "b");
    panel.chosen = nullptr;
    // Null is a valid choice and counts as a change: the panel for "b" gives way to the empty
    // form. `made` ends at 2, for "a" and "b".
    EXPECT_TRUE(panel.Refresh());
    EXPECT_EQ(panel.Instance()->Name(), "Empty");
    EXPECT_EQ(made, 2);
}

/// One card per bus; a card shows the name it was made with.
class BusCards : public BindObservableDictionary<std::string, int, std::string> {
public:
    Taviq::Core::Containers::ObservableDictionary<std::string, int>* fleet = nullptr;

protected:
    Taviq::Core::Containers::ObservableDictionary<std::string, int>* ObservableDictionary() override { return fleet; }
    // Joins key and value into one text, such as "Aldern12 1", so a card reveals the value it was
    // made with.
    std::string GetDataContext(const std::string& key, const int& value) override { return key + " " + std::to_string(value); }
};

TEST_F(Lists, DictionaryCardsFollowTheKeysAndKeepTheirFirstData) {
    Taviq::Core::Containers::ObservableDictionary<std::string, int> fleet;
    fleet.Add("Aldern12", 1);
    auto& cards = screen->AddChild("cards").AddComponent<BusCards>();
    cards.instantiator = &instantiator;
    cards.prefab = &Line;
    cards.fleet = &fleet;
    Frame();
    fleet.Add("Voltara18", 2);
    // Changes the value of a key that already has a card. The card keeps "Aldern12 1", not 5,
    // because cards follow the keys.
    fleet.Set("Aldern12", 5);
    Frame();
    std::vector<std::string> shown;
    for (size_t i = 0; i < cards.Owner().ChildCount(); ++i) {
        shown.push_back(
            *Taviq::Application::UI::DataContext::FindDataContext<std::string>(cards.Owner().Child(i))->Value().As<std::string>());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Aldern12 1", "Voltara18 2"}));
    fleet.Remove("Aldern12");
    Frame();
    // Accepts both stages of removal: the card is marked for destruction or has already left the
    // child list.
    EXPECT_TRUE(cards.Owner().Child(0).IsBeingDestroyed() || cards.Owner().ChildCount() == 1);
    EXPECT_EQ(made, 2);
}

TEST(Animations, AnOutClipAloneShowsByRunningBackwards) {
    Engine::Time::Reset();
    Engine::World world;
    Engine::Object& card = world.PersistentScene().CreateObject("card", false);
    card.AddComponent<Engine::ClipPlayer>();
    auto slide = std::make_shared<Engine::Clip>();
    // Moves x from 0 to 1 in half a second. With no in clip set, showing plays this from its end:
    // after 0.1 s it stands at 0.4 s, where x is 0.8.
    slide->curves.push_back({"", Engine::Channel::PositionX, "", Engine::Maths::Curve::Linear({{0.0f, 0.0f}, {0.5f, 1.0f}})});
    auto& animation = card.AddComponent<InOutAnimation_Clip>();
    animation.outClip = slide;
    card.SetActive(true);
    animation.PlayIn();
    world.Tick(0.1f);
    EXPECT_NEAR(card.GetTransform().LocalPosition().x, 0.8f, 0.01f) << "the out clip runs backwards";
    // Six more ticks make 0.7 s in all, past the half second the clip lasts, so the animation must
    // be at rest again.
    for (int i = 0; i < 6; ++i) {
        world.Tick(0.1f);
    }
    EXPECT_EQ(animation.CurrentState(), InOutAnimation::State::None);
    animation.PlayOutAndDeactivate();
    // Played forwards this time: the object ends inactive and stays at the clip's end, x 1,
    // without being put back.
    for (int i = 0; i < 7; ++i) {
        world.Tick(0.1f);
    }
    EXPECT_FALSE(card.ActiveSelf());
    EXPECT_NEAR(card.GetTransform().LocalPosition().x, 1.0f, 0.01f);
    Engine::ResetGlobals();
}

TEST(Animations, APulseHoldsThroughItsPauseAndStartsAgainFromItsStart) {
    Engine::Time::Reset();
    Engine::World world;
    Engine::Object& marker = world.PersistentScene().CreateObject("marker", false);
    auto& rect = marker.AddComponent<Engine::RectTransform>();
    auto& pulse = marker.AddComponent<ContinuousAnimation_Pivot_Curve>();
    pulse.maxPivot = {0.0f, 1.0f};
    pulse.pauseDuration = 0.5f;
    marker.SetActive(true);
    std::vector<float> pivots;
    for (int i = 0; i < 10; ++i) {
        world.Tick(0.1f);
        pivots.push_back(rect.Pivot().y);
    }
    // The pivot climbs to 0.4 and 0.8, stays at 0.8 through frame 7, is back at 0 in frame 8 and
    // climbs to 0.4 again. The hold keeps the value reached, not the 1 of `maxPivot`, and the new
    // round does not continue from the held value.
    std::vector<float> expected{0.4f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.0f, 0.4f};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(pivots[i], expected[i], 1e-4f) << "frame " << i;
    }
    Engine::ResetGlobals();
}

TEST(Animations, TheSlideLandsOnItsLastFrame) {
    // A frame can step past the end, so progress above 1 must still give exactly 1; otherwise the
    // slide would overshoot its resting place.
    for (float progress : {1.0f, 1.2f, 1.5f, 3.0f}) {
        EXPECT_FLOAT_EQ(InOutAnimation_Pivot_Hermite::Hermite(progress), 1.0f) << progress;
    }
    EXPECT_FLOAT_EQ(InOutAnimation_Pivot_Hermite::Hermite(0.5f), 0.5f);
}

TEST(Animations, EachTweenComesInFromHiddenAndGoesOutToIt) {
    struct Case {
        const char* name;
        std::function<TimedInOutAnimation&(Engine::Object&)> add;
        float hidden;   ///< the value out of sight; shown is 0.8
        float halfOut;  ///< halfway through the out phase
    };
    // Read as opacity for the fades and as the pivot's y for the slides.
    Engine::Maths::Curve holdThenJump = Engine::Maths::Curve::Linear({{0.0f, 0.0f}, {0.9f, 0.0f}, {1.0f, 1.0f}});
    std::vector<Case> cases{
        {"group fade", [](Engine::Object& o) -> TimedInOutAnimation& { return o.AddComponent<InOutAnimation_Group_Curve_Simple>(); }, 0.0f,
         0.4f},
        {"pivot move",
         [](Engine::Object& o) -> TimedInOutAnimation& {
             auto& a = o.AddComponent<InOutAnimation_Pivot_Curve_Simple>();
             a.hiddenPivot = {0.0f, 0.2f};
             return a;
         },
         0.2f, 0.5f},
        {"pivot slide, its own curve each way",
         [&](Engine::Object& o) -> TimedInOutAnimation& {
             auto& a = o.AddComponent<InOutAnimation_Pivot_Curve>();
             a.inPivot = {0.0f, 0.2f};
             a.outPivot = {0.0f, 0.2f};
             a.outCurve = holdThenJump;
             return a;
         },
         0.2f, 0.8f},
    };
    for (auto& c : cases) {
        Engine::Time::Reset();
        Engine::World world;
        Engine::Object& panel = world.PersistentScene().CreateObject("panel");
        auto& rect = panel.AddComponent<Engine::RectTransform>();
        // Pivot and opacity both start at 0.8, the value that counts as shown, so the same
        // expectations serve fades and slides.
        rect.SetPivot({0.0f, 0.8f});
        panel.AddComponent<Engine::CanvasGroup>().alpha = 0.8f;
        TimedInOutAnimation& animation = c.add(panel);
        // With ticks of 0.1 s, two ticks are exactly half a phase and three more go past its end.
        animation.inSeconds = animation.outSeconds = 0.4f;
        // The case's name decides whether opacity or pivot is read, so it must stay the same as in
        // the table above.
        bool fade = std::string_view(c.name) == "group fade";
        auto value = [&] { return fade ? panel.GetComponent<Engine::CanvasGroup>()->alpha : rect.Pivot().y; };
        animation.PlayIn();
        world.Tick(0.1f);
        world.Tick(0.1f);
        // Halfway in is the mean of hidden and shown: 0.4 for the fade, and 0.5 for both slides.
        EXPECT_NEAR(value(), (c.hidden + 0.8f) / 2.0f, 1e-4f) << c.name << ", halfway in";
        for (int i = 0; i < 3; ++i) {
            world.Tick(0.1f);
        }
        EXPECT_NEAR(value(), 0.8f, 1e-4f) << c.name << ", shown";
        animation.PlayOutAndDeactivate();
        world.Tick(0.1f);
        world.Tick(0.1f);
        EXPECT_NEAR(value(), c.halfOut, 1e-4f) << c.name << ", halfway out";
        for (int i = 0; i < 3; ++i) {
            world.Tick(0.1f);
        }
        EXPECT_NEAR(value(), c.hidden, 1e-4f) << c.name << ", hidden";
        EXPECT_FALSE(panel.ActiveSelf()) << c.name;
        Engine::ResetGlobals();
    }
}

TEST(Animations, AnOutPhaseWithoutTriggerStillHidesTheObject) {
    Engine::World world;
    Engine::Object& popup = world.PersistentScene().CreateObject("popup");
    auto& animation = popup.AddComponent<InOutAnimation_Trigger>();
    // Only the in phase has a trigger. With nothing to play on the way out, one frame must be
    // enough to deactivate the object.
    animation.triggerIn = "Show";
    InOutAnimation::PlayOutAndDeactivate(&popup);
    world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(popup.ActiveSelf());
    Engine::ResetGlobals();
}

}  // namespace
