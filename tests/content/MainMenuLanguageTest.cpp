// The main menu speaks a new language at once: the player who changes it with the menu behind sees the menu's own
// texts, and the stops of the route on the map, in that language without leaving the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "HeadlessGame.h"
#include "TempFolder.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "app/states/States.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "persistence/TestSupport.h"
#include "settings/SettingsManager.h"
#include "ui/bindings/HeaderBindings.h"
#include "ui/bindings/MainMenuBindings.h"
#include "ui/bindings/MapMarkerBindings.h"

namespace {

using namespace Taviq::Kelvor;

/// The texts that the bindings of class `Binding` write, in the order the world finds them.
template <class Binding>
std::vector<std::string> TextsOf(Game& game) {
    std::vector<std::string> texts;
    for (auto& binding : game.Host().GetWorld().FindComponents<Binding>()) {
        if (auto text = binding->template GetComponent<Engine::Text>()) {
            texts.push_back(text->text);
        }
    }
    return texts;
}

TEST(MainMenuLanguage, TheDateTheTimeOfDayTheRouteAndItsStopsFollowALanguageChange) {
    // They stayed English until the menu was entered again, while the buttons beside them spoke German.
    Testing::TempFolder saves;
    std::optional<TestSaveHome> home(saves.Path());
    std::string problem;
    auto game = StartWithCompany(1, 0, problem);
    ASSERT_TRUE(game) << problem;
    ASSERT_TRUE(game->Registry().Get<GameStateManager>()->IsInState<StateMainMenu>());
    auto run = [&] {
        for (int i = 0; i < 10; ++i) {
            game->Host().RunFrame();
        }
    };
    auto shown = [&] {
        return std::map<std::string, std::vector<std::string>>{{"date", TextsOf<BindText_CurrentDateTime>(*game)},
                                                               {"time of day", TextsOf<BindText_MainMenu_TimeOfDay>(*game)},
                                                               {"route", TextsOf<BindText_RouteManager_ActiveRoute_Name>(*game)},
                                                               {"stops", TextsOf<BindText_BusStopGroup_Name>(*game)}};
    };
    run();
    ASSERT_EQ(Engine::Localization::SelectedLocale(), "en");
    const auto english = shown();
    for (const auto& [what, texts] : english) {
        ASSERT_FALSE(texts.empty()) << "the menu shows its " << what;
    }
    EXPECT_EQ(english.at("time of day").front(), "Morning");

    auto* settings = game->Registry().Get<SettingsManager>();
    ASSERT_NE(settings, nullptr);
    bool changed = false;
    for (const auto& selector : settings->Options()) {
        if (selector->Option().SettingsKey() == "Language") {
            selector->SetValue(1);  // German
            changed = true;
        }
    }
    ASSERT_TRUE(changed);
    ASSERT_EQ(Engine::Localization::SelectedLocale(), "de");
    run();
    const auto german = shown();
    EXPECT_EQ(german.at("time of day").front(), "Morgen");
    EXPECT_EQ(german.at("date").front(), DateTimeText(Engine::Time::LocalNow(), "de"));
    EXPECT_EQ(german.at("route").front(), "Wiesenau-Ring");
    const auto& stops = english.at("stops");
    const auto depot = std::find(stops.begin(), stops.end(), "Bus Depot");
    ASSERT_NE(depot, stops.end());
    ASSERT_EQ(german.at("stops").size(), stops.size());
    EXPECT_EQ(german.at("stops")[depot - stops.begin()], "Busdepot");
    game.reset();
}

}  // namespace
