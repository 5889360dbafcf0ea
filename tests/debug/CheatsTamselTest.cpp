// The toolkit of the debug panels: its rows, scopes and tabs, drawn in real frames of the immediate-mode layer.

#include <gtest/gtest.h>

#include <boost/describe/enum.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "debug/Cheats_Tamsel.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/ImmediateGui.h"

namespace {

using Taviq::Kelvor::Cheats_Tamsel;

enum class Page : int32_t { Drive = 0, Company = 1, Graphics = 2 };
// Lists the members in another order than their values, so the tabs test can tell value order
// (Drive, Company, Graphics) from the order described here.
BOOST_DESCRIBE_ENUM(Page, Graphics, Drive, Company)

class Toolkit : public ::testing::Test {
protected:
    Toolkit() {
        Engine::Time::Reset();
        tamsel = &world.PersistentScene().CreateObject("Panel").AddComponent<Cheats_Tamsel>();
    }
    // Runs before the members are destroyed, so the globals are reset while the world still
    // exists.
    ~Toolkit() override { Engine::ResetGlobals(); }
    /// Draws `panel` in one frame of the panels.
    void Draw(std::function<void()> panel) {
        Engine::ImmediateGui& gui = Engine::ImmediateGui::Of(world);
        // Drops the handler of an earlier Draw. It refers to that call's `runs` and `panel`, which
        // are gone by now, so it must not see another Tick.
        gui.onGui.Clear();
        // Expectations inside a panel that never ran would pass unnoticed. The count proves that
        // the panel was drawn, and drawn once, in the frame.
        int runs = 0;
        gui.onGui.Add(owner, [&runs, &panel] {
            ++runs;
            panel();
        });
        world.Tick(1.0f / 60.0f);
        EXPECT_EQ(runs, 1) << "the panel drew in the frame";
    }

    Engine::World world;
    Engine::Trackable owner;
    Cheats_Tamsel* tamsel = nullptr;
};

TEST(ToolkitNumbers, ReadBlanksSignsPointsAndExponentsButNoCommas) {
    // A comma is refused, not read as a decimal point or skipped: "1,5" gives neither 1.5 nor 15.
    // Blanks around a number and a single sign are accepted.
    const std::vector<std::pair<std::string, std::optional<double>>> floats{
        {"1e3", 1000.0},    {" -2.5 ", -2.5},      {"+4", 4.0},          {"1,5", std::nullopt},
        {"", std::nullopt}, {"abc", std::nullopt}, {"++1", std::nullopt}};
    for (const auto& [text, expected] : floats) {
        EXPECT_EQ(Cheats_Tamsel::ParseFloat(text), expected) << "\"" << text << "\"";
    }
    // Whole numbers are stricter than floats: "1e3" reads as 1000 above but is refused here, as is
    // "4.0" although its value is whole.
    const std::vector<std::pair<std::string, std::optional<int64_t>>> integers{
        {" 42 ", 42}, {"-7", -7}, {"+3", 3}, {"4.0", std::nullopt}, {"1e3", std::nullopt}, {"", std::nullopt}};
    for (const auto& [text, expected] : integers) {
        EXPECT_EQ(Cheats_Tamsel::ParseInteger(text), expected) << "\"" << text << "\"";
    }
}

TEST_F(Toolkit, AnEditReachesTheSetterOnlyWhenItsRowChanged) {
    std::vector<float> set;
    const std::function<void(float)> setter = [&set](float value) { set.push_back(value); };
    Draw([&] {
        Engine::Gui::SetChanged(true);  // a change before the row is not the row's
        // This row hands its value back and raises no flag, so the setter must stay silent even
        // though the flag was already up when the row began.
        tamsel->Edit<float>("Speed", 1.0f, setter, [](float value) { return value; });
        EXPECT_TRUE(Engine::Gui::Changed()) << "the flag of the rows before stays";
        // Here the drawing itself raises the flag, as an edited field would, and the value it
        // returns is what the setter gets.
        tamsel->Edit<float>("Speed", 1.0f, setter, [](float) {
            Engine::Gui::SetChanged(true);
            return 1000.0f;
        });
    });
    // Had the first row taken the earlier change for its own, the list would begin with 1.0.
    EXPECT_EQ(set, (std::vector<float>{1000.0f}));
}

TEST_F(Toolkit, RowsAndScopesDrawAndEndWhatTheyBegan) {
    Draw([&] {
        Cheats_Tamsel::Title("Drive");
        {
            // The scopes end with their variables, so they need names. `disabled` is declared
            // after `group` and therefore ends first, giving proper nesting.
            auto group = Cheats_Tamsel::Group("Bus");
            tamsel->Show("Speed", 12.5f, "{:.1f}");
            tamsel->Show("Doors", true);
            tamsel->Show("Model", std::string_view("Aldern12"));
            tamsel->Show<int>("Passengers", 14, [](const int& count) { Engine::Gui::Label(std::to_string(count)); });
            auto disabled = Cheats_Tamsel::Enabled(false);
            EXPECT_FALSE(Engine::Gui::Enabled());
        }
        EXPECT_TRUE(Engine::Gui::Enabled()) << "the scope gave the flag back";
        Cheats_Tamsel::HorizontalBar();
        // A row whose drawing fails still ends.
        EXPECT_THROW(tamsel->Property("Broken", [] { throw std::runtime_error("no value"); }), std::runtime_error);
        // The row stays open until the lambda returns, so the bad number is drawn inside it. "1,5"
        // is a text that ParseFloat refuses, and white is the colour expected afterwards.
        auto row = Cheats_Tamsel::Horizontal();
        (void)Cheats_Tamsel::EditDouble("1,5");
        EXPECT_EQ(Engine::Gui::Colour(), glm::vec4(1.0f)) << "the red of a bad number is given back";
    });
}

TEST_F(Toolkit, ASelectionGridWithoutAChoiceKeepsTheCurrentItemOrTakesTheFirst) {
    const std::vector<std::string> buses{"Aldern12", "Pellby9"};
    const std::function<std::string(const std::string&)> name = [](const std::string& bus) { return bus; };
    // Nothing is clicked in this frame, so the results show what the grid answers without a
    // choice.
    Draw([&] {
        EXPECT_EQ(Cheats_Tamsel::FindIndexOf<std::string>(buses, "Pellby9"), 1);
        EXPECT_EQ(Cheats_Tamsel::FindIndexOf<std::string>(buses, "Voltara18"), -1);
        // The last argument decides what happens to a current item that is not in the list: with
        // false it is kept, with true the first item replaces it.
        EXPECT_EQ(Cheats_Tamsel::ShowSelectionGrid<std::string>("Voltara18", buses, name, 2, false), "Voltara18");
        EXPECT_EQ(Cheats_Tamsel::ShowSelectionGrid<std::string>("Voltara18", buses, name, 2, true), "Aldern12");
        EXPECT_EQ(Cheats_Tamsel::ShowSelectionGrid<std::string>("Pellby9", buses, name, 2, true), "Pellby9");
        // An empty list has no first item to fall back on, so the answer is an empty string and
        // not the current name.
        EXPECT_EQ(Cheats_Tamsel::ShowSelectionGrid<std::string>("Voltara18", {}, name, 2, true), "");
    });
}

TEST(ToolkitTabs, NameTheMembersInValueOrderAndWrapRound) {
    EXPECT_EQ(Cheats_Tamsel::Tabs<Page>::TabNames(), (std::vector<std::string>{"Drive", "Company", "Graphics"}));
    Cheats_Tamsel::Tabs<Page> tabs;
    // A new set of tabs stands on Drive, so one step back must wrap to Graphics and one step on
    // must wrap back to Drive.
    tabs.Previous();
    EXPECT_EQ(tabs.Value, Page::Graphics);
    tabs.Next();
    EXPECT_EQ(tabs.Value, Page::Drive);
    tabs.Next();
    EXPECT_EQ(tabs.Value, Page::Company);
}

}  // namespace
