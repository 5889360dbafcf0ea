// The main menu's panels in the real game on screens from 4:3 to 21:9: the progress panel, the route card and the
// column of menus stand under the header, never over it, every text of the header fits its box, and a mission's card
// leaves the names of the menus uncovered.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "HeadlessGame.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "app/states/States.h"
#include "career/MissionManager.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "persistence/TestSupport.h"
#include "routes/RouteManager.h"
#include "ui/bindings/MainMenuBindings.h"

namespace {

using namespace Taviq::Kelvor;

TEST(MainMenuLayout, TheProgressPanelAndTheRouteCardStandUnderTheHeader) {
    // At 16:9 and wider the progress panel, shown over the route card, reached up over the company's name.
    Testing::TempFolder saves;
    std::optional<TestSaveHome> home(saves.Path());
    std::string problem;
    auto game = StartWithCompany(3, 0, problem);
    ASSERT_TRUE(game) << problem;
    auto* menu = game->Registry().Get<GameStateManager>()->GetState<StateMainMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->Statistics);
    menu->Statistics->SetActive(true);
    auto rectOf = [&](const char* name) {
        Engine::Ref<Engine::Object> found = menu->Owner().FindDescendant(name);
        EXPECT_TRUE(found) << name;
        return found ? found->GetComponent<Engine::RectTransform>()->ScreenRect() : Engine::Rect{};
    };
    for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        Engine::UiSystem::Of(game->Host().GetWorld()).SetScreenSize(size);
        for (int i = 0; i < 90; ++i) {
            game->Host().RunFrame();  // the panels slide in from their edges
        }
        const Engine::Rect header = rectOf("Header");
        const Engine::Rect progress = rectOf("Statistics");
        ASSERT_GT(header.Height(), 0.0f);
        ASSERT_GT(progress.Height(), 0.0f);
        EXPECT_LE(progress.max.y, header.min.y) << "the progress panel under the header at " << size.x << " x " << size.y;
        EXPECT_GE(progress.min.y, 0.0f) << size.x << " x " << size.y;
        // The column of menus, the computer's Quit button last, between the header and the screen's foot.
        EXPECT_LE(rectOf("Routes").max.y, header.min.y) << size.x << " x " << size.y;
        EXPECT_GE(rectOf("Quit").min.y, 0.0f) << size.x << " x " << size.y;
        // "Reputation" ran out of its level chip to the header's edge.
        for (const char* chipName : {"DriverLevel", "ManagementLevel"}) {
            const Engine::Rect chip = rectOf(chipName);
            for (auto& text : menu->Owner().FindDescendant(chipName)->GetComponentsInChildren<Engine::Text>(false)) {
                const Engine::Rect box = text->Rect().ScreenRect();
                const float drawn = text->Layout().size.x * box.Width() / std::max(text->Rect().Size().x, 1.0f);
                EXPECT_LE(box.min.x + drawn, chip.max.x + 0.5f) << text->text << " stays in its chip at " << size.x;
            }
        }
    }
    game.reset();
}

TEST(MainMenuLayout, AMissionsCardLeavesTheNamesOfTheMenusColumnUncovered) {
    // The card of a finished mission cut "Look at the town" down to "ook at the town".
    Testing::TempFolder saves;
    std::optional<TestSaveHome> home(saves.Path());
    std::string problem;
    auto game = StartWithCompany(3, 0, problem);
    ASSERT_TRUE(game) << problem;
    auto* routes = game->Registry().Get<RouteManager>();
    routes->RecordRouteDriven(routes->ActiveRouteGuid());  // the first mission, done
    (void)game->Registry().Get<MissionManager>()->UpdateMissionState();
    auto* menu = game->Registry().Get<GameStateManager>()->GetState<StateMainMenu>();
    ASSERT_NE(menu, nullptr);
    for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        Engine::UiSystem::Of(game->Host().GetWorld()).SetScreenSize(size);
        for (int i = 0; i < 90; ++i) {
            game->Host().RunFrame();
        }
        Engine::Ref<Engine::Object> overlay = game->Host().GetWorld().FindObject("MissionCompleteOverlay");
        ASSERT_TRUE(overlay && overlay->ActiveInHierarchy()) << size.x << " x " << size.y;
        Engine::Ref<Engine::Object> cardObject = overlay->FindDescendant("MissionCard");
        ASSERT_TRUE(cardObject);
        const Engine::Rect card = cardObject->GetComponent<Engine::RectTransform>()->ScreenRect();
        int names = 0;
        for (auto& button : menu->Owner().GetComponentsInChildren<BindActive_MainMenu_SelectedMenu>(false)) {
            Engine::Ref<Engine::Object> name = button->Owner().FindChild("MenuName");
            ASSERT_TRUE(name);
            const Engine::Rect box = name->GetComponent<Engine::RectTransform>()->ScreenRect();
            ++names;
            EXPECT_LE(card.max.x, box.min.x) << button->Owner().Name() << "'s name under the card at " << size.x << " x " << size.y << ": "
                                             << card.min.x << ".." << card.max.x << " name " << box.min.x << ".." << box.max.x;
        }
        EXPECT_GE(names, 7) << size.x << " x " << size.y;
    }
    game.reset();
}

}  // namespace
