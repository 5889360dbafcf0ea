// How a cheat menu turns its declared entries into widgets, on a panel whose templates are plain engine widgets.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ApplicationManager.h"
#include "debug/CheatGameWorld.h"
#include "debug/CheatMenuBase.h"
#include "debug/CheatSystem.h"
#include "engine/LogCapture.h"
#include "engine/assets/Template.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/ToggleGroup.h"

namespace {

using namespace Taviq::Kelvor;

enum class Shade : int32_t { Light = 0, Dark = 1, Unset = -1 };
// The description lists Unset first while the menu must show it last. A menu that followed the
// description order, or compared the values as signed numbers, would therefore fail the test of
// the choices. As an unsigned 32-bit number, -1 is 4294967295, which sorts after 0 and 1.
BOOST_DESCRIBE_ENUM(Shade, Unset, Light, Dark)

/// Declares one entry of every kind, and some that get no widget, out of order on purpose.
class TestMenu final : public CheatMenuBase {
public:
    [[nodiscard]] std::string Title() const override { return "Test"; }

    [[nodiscard]] float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    [[nodiscard]] bool Flag() const { return flag; }
    void SetFlag(bool value) { flag = value; }
    void SetCount(int value) { count = value; }
    [[nodiscard]] Shade GetShade() const { return shade; }
    void SetShade(Shade value) { shade = value; }
    void SetName(std::string value) { name = std::move(value); }
    // Throws on every read, so the entry fails while the menu is being built. The entries declared
    // after it must still get their widgets.
    [[nodiscard]] bool Broken() const { throw std::runtime_error("cannot be read"); }
    void SetBroken(bool) {}
    void Press() { ++presses; }

    // The fields are public so that a test can change a value behind the widgets' back, or check
    // what a widget wrote.
    float speed = 0.0f;
    bool flag = false;
    int count = 0;
    // Starts at the middle one of the three choices shown, so a group that simply switched on its
    // first or last toggle would be caught.
    Shade shade = Shade::Dark;
    std::string name;
    int presses = 0;

protected:
    [[nodiscard]] std::span<const CheatDeclaration> Declarations() const override {
        // Static because the caller only gets a span: a local array would be gone by the time the
        // span is read. The entries hold member pointers and no object, so one table serves every
        // instance.
        static const std::array table{
            CheatOption("Speed", &TestMenu::Speed, &TestMenu::SetSpeed),  // a float: no widget
            CheatAction("Press", &TestMenu::Press),                       // actions come last whatever their place
            CheatOption("Flag", &TestMenu::Flag, &TestMenu::SetFlag),
            CheatInput("Count", &TestMenu::SetCount),                        // not text: no widget
            CheatOption("Broken", &TestMenu::Broken, &TestMenu::SetBroken),  // logged and skipped
            CheatOption("Shade", &TestMenu::GetShade, &TestMenu::SetShade),
            CheatInput("Name", &TestMenu::SetName),
        };
        return table;
    }
};

/// A template whose root carries a text label and the widget `T`.
template <class T>
std::shared_ptr<const Engine::Template> WidgetTemplate(const char* name) {
    return std::make_shared<const Engine::Template>(name, [](Engine::Object& root) {
        root.AddComponent<Engine::RectTransform>();
        root.AddComponent<Engine::Text>();
        // The label sits on the root and the widget one level below it, and the tests rely on
        // that: they read a label from a menu's direct child, or from the parent of a toggle. A
        // text template needs no child, as its root already is the text.
        if constexpr (!std::is_same_v<T, Engine::Text>) {
            root.AddChild("Widget").AddComponent<Engine::RectTransform>().Owner().template AddComponent<T>();
        }
    });
}

// Sets up the menu but leaves Init to each test, which can first take a template away or start
// capturing the log.
class CheatMenu : public ::testing::Test {
protected:
    CheatMenu() {
        Engine::Time::Reset();
        Engine::Object& root = world.PersistentScene().CreateObject("CheatSystem");
        root.AddComponent<Engine::Canvas>();
        system = &root.AddComponent<CheatSystem>();
        system->BlueprintTitle = title.get();
        system->BlueprintButton = button.get();
        system->BlueprintToggle = toggle.get();
        system->BlueprintToggleGroup = group.get();
        system->BlueprintInputField = field.get();
        Engine::Object& page = root.AddChild("Page");
        page.AddComponent<Engine::RectTransform>();
        menu = &page.AddComponent<TestMenu>();
    }

    /// The widgets' labels, in the order the menu built them.
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (size_t i = 0; i < menu->Owner().ChildCount(); ++i) {
            // The text is used without a check, which holds because every template here puts one
            // on its root.
            labels.push_back(menu->Owner().Child(i).GetComponent<Engine::Text>()->text);
        }
        return labels;
    }
    // The index counts built widgets, not declarations: 0 is Flag, 1 Shade, 2 Name and 3 Press. A
    // new entry that gets a widget shifts those after it.
    Engine::Object& Widget(size_t index) const { return menu->Owner().Child(index); }

    // The fixture owns the templates and the system receives bare pointers. They are declared
    // before the world so that they are destroyed after it.
    std::shared_ptr<const Engine::Template> title = WidgetTemplate<Engine::Text>("Title");
    std::shared_ptr<const Engine::Template> button = WidgetTemplate<Engine::Button>("Button");
    std::shared_ptr<const Engine::Template> toggle = WidgetTemplate<Engine::Toggle>("Toggle");
    std::shared_ptr<const Engine::Template> group = WidgetTemplate<Engine::ToggleGroup>("Group");
    std::shared_ptr<const Engine::Template> field = WidgetTemplate<Engine::TextField>("Field");
    Engine::World world;
    ApplicationManager registry;  ///< never started: the menus under test ask it for nothing
    CheatSystem* system = nullptr;
    TestMenu* menu = nullptr;
};

TEST_F(CheatMenu, BuildsOptionsAndInputsBeforeActionsAndSkipsWhatItCannotShow) {
    // Has to exist before Init, since the error is logged while the menu is built.
    Testing::LogCapture log;
    menu->Init(registry);
    // Seven entries give four widgets: Speed, Count and Broken drop out, and Press moves from
    // second place to last.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Flag", "Shade", "Name", "Press"}));
    ASSERT_EQ(log.errors.size(), 1u) << "the property that cannot be read is logged";
    EXPECT_NE(log.errors[0].find("Broken"), std::string::npos) << log.errors[0];

    // The choices come in the order of their values as unsigned numbers: -1 last.
    std::vector<std::string> choices;
    for (auto& choice : Widget(1).GetComponentsInChildren<Engine::Toggle>(true)) {
        choices.push_back(choice->Owner().Parent()->GetComponent<Engine::Text>()->text);
    }
    EXPECT_EQ(choices, (std::vector<std::string>{"Light", "Dark", "Unset"}));
}

TEST_F(CheatMenu, EachWidgetWritesItsEntry) {
    menu->Init(registry);

    auto flag = Widget(0).GetComponentInChildren<Engine::Toggle>(true);
    EXPECT_FALSE(flag->IsOn());
    flag->SetIsOn(true);
    EXPECT_TRUE(menu->flag);

    auto choices = Widget(1).GetComponentsInChildren<Engine::Toggle>(true);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_TRUE(choices[1]->IsOn()) << "the value read when the group was built";
    choices[2]->SetIsOn(true);
    EXPECT_EQ(menu->shade, Shade::Unset);
    EXPECT_FALSE(choices[1]->IsOn()) << "one choice at a time";
    choices[2]->SetIsOn(false);
    EXPECT_EQ(menu->shade, Shade::Unset) << "switching a choice off writes nothing";

    auto name = Widget(2).GetComponentInChildren<Engine::TextField>(true);
    name->SetText("Kestrel");
    EXPECT_EQ(menu->name, "") << "only submitting writes the text";
    // The test raises the event itself, standing in for the player's submit.
    name->Submitted.Raise(name->GetText());
    EXPECT_EQ(menu->name, "Kestrel");

    Widget(3).GetComponentInChildren<Engine::Button>(true)->Clicked.Raise();
    EXPECT_EQ(menu->presses, 1);
}

TEST_F(CheatMenu, ARefreshShowsAFlagsNewValueButAChoiceAsBuilt) {
    menu->Init(registry);
    // Written to the fields directly, so the widgets can learn of the change only through the
    // refresh.
    menu->flag = true;
    menu->shade = Shade::Light;
    menu->UpdateStateShown();
    EXPECT_TRUE(Widget(0).GetComponentInChildren<Engine::Toggle>(true)->IsOn());
    auto choices = Widget(1).GetComponentsInChildren<Engine::Toggle>(true);
    // The shade is now Light, index 0, yet the group still shows Dark, index 1, as read during
    // Init.
    EXPECT_FALSE(choices[0]->IsOn());
    EXPECT_TRUE(choices[1]->IsOn());
}

TEST_F(CheatMenu, APanelWithoutATemplateBuildsWhatItCanAndNamesWhatIsMissing) {
    system->BlueprintButton = nullptr;
    Testing::LogCapture log;
    menu->Init(registry);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Flag", "Shade", "Name"}));
    // The first error is the unreadable Broken, met among the options; the missing button comes
    // second because actions are built last.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[1].find("BlueprintButton"), std::string::npos) << log.errors[1];
}

TEST_F(CheatMenu, ThePanelStaysHiddenWhateverIsAsked) {
    Engine::Object& panel = system->Owner().AddChild("Panel");
    system->root = Engine::Ref<Engine::Object>(panel);
    system->Init(registry);
    EXPECT_FALSE(panel.ActiveSelf());
    CheatSystem::Show();
    CheatSystem::Show("Test");
    CheatSystem::AttachToCanvas(*system->Owner().GetComponent<Engine::Canvas>());
    CheatSystem::UpdateStateShownAll();
    CheatSystem::Hide();
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_TRUE(system->Owner().ActiveSelf()) << "hiding acts only on a registered panel";
}

TEST(CheatSwipe, AQuickLongSwipeDownHidesOrShowsThePanelAndNothingElseDoes) {
    Engine::Time::Reset();
    Engine::World world;
    Engine::InputSystem input;
    input.Attach(world);
    Engine::Object& panel = world.PersistentScene().CreateObject("Panel");
    auto& group = panel.AddComponent<Engine::CanvasGroup>();
    panel.AddChild("GameWorld").AddComponent<CheatGameWorld>();
    // Finger movement in px, down the screen (y up) when negative; positions count at half scale.
    const auto swipe = [&](float dy, int frames) {
        input.Queue(Engine::TouchEvent{1, Engine::TouchPhase::Began, {500.0f, 800.0f}});
        world.Tick(1.0f / 60.0f);
        for (int i = 1; i <= frames; ++i) {
            input.Queue(Engine::TouchEvent{1, Engine::TouchPhase::Moved, {500.0f, 800.0f + dy * static_cast<float>(i) / frames}});
            world.Tick(1.0f / 60.0f);
        }
        input.Queue(Engine::TouchEvent{1, Engine::TouchPhase::Ended, {500.0f, 800.0f + dy}});
        world.Tick(1.0f / 60.0f);
        world.Tick(1.0f / 60.0f);
    };
    swipe(-150.0f, 10);
    EXPECT_EQ(group.alpha, 1.0f) << "75 at half scale is too short";
    swipe(250.0f, 10);
    EXPECT_EQ(group.alpha, 1.0f) << "upwards never";
    // Covers 125 at half scale, as far as the swipe that works below, so only its duration can
    // rule it out.
    swipe(-250.0f, 90);
    EXPECT_EQ(group.alpha, 1.0f) << "too slow";
    swipe(-250.0f, 10);
    EXPECT_EQ(group.alpha, 0.0f);
    // The same swipe brings the panel back, so it must still be noticed while the group's alpha is
    // 0.
    swipe(-250.0f, 10);
    EXPECT_EQ(group.alpha, 1.0f);
}

}  // namespace
