// The main menu's panels in the real game on screens from 4:3 to 21:9: the progress panel, the route card and the
// column of menus stand under the header, never over it, and every text of the header fits its box.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "HeadlessGame.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "app/states/States.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "persistence/TestSupport.h"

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

}  // namespace
