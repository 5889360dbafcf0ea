// Every career screen of the real game on screens from 4:3 to 21:9, in English and German: the scene behind it fills
// the screen, each panel and control that shows stands inside the screen, each control inside the panel it is drawn
// on, and each text inside its box at a readable size.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "HeadlessGame.h"
#include "TempFolder.h"
#include "app/common/EnumHelper.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateBusGarage.h"
#include "app/states/States.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "settings/SettingsManager.h"
#include "ui/widgets/ScreenWidgets.h"

namespace {

using namespace Taviq::Kelvor;

constexpr float kSlack = 1.0f;          ///< px
constexpr float kSmallestText = 24.0f;  ///< canvas units: a caption shrunk below this no longer reads on a phone

/// What shows of an element's rectangle: the part the clipping boxes round it (a scrolling list's) leave.
Engine::Rect ShownPart(const Engine::Object& owner, Engine::Rect rect) {
    for (const Engine::Object* o = owner.ParentPointer(); o != nullptr; o = o->ParentPointer()) {
        if (o->GetComponent<Engine::RectClip>()) {
            rect = rect.Intersect(o->GetComponent<Engine::RectTransform>()->ScreenRect());
        }
    }
    return rect;
}

bool Shows(const Engine::Object& owner) {
    auto rect = owner.GetComponent<Engine::RectTransform>();
    if (!owner.ActiveInHierarchy() || !rect || Engine::CanvasGroup::AlphaOf(owner) < 0.01f) {
        return false;
    }
    const Engine::Rect shown = ShownPart(owner, rect->ScreenRect());
    return shown.Width() > 0.0f && shown.Height() > 0.0f;
}

/// A panel: a rounded or sliced box that one sees as such, not a faint tint.
bool IsPanel(const Engine::Object& owner) {
    auto image = owner.GetComponent<Engine::UiImage>();
    return image && image->IsActiveAndEnabled() && image->type == Engine::UiImage::Type::Sliced && image->colour.a >= 0.3f;
}

bool Inside(const Engine::Rect& inner, const Engine::Rect& outer) {
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack && inner.max.x <= outer.max.x + kSlack &&
           inner.max.y <= outer.max.y + kSlack;
}

std::string Describe(const Engine::Rect& r) {
    return fmt::format("({:.0f}, {:.0f})..({:.0f}, {:.0f})", r.min.x, r.min.y, r.max.x, r.max.y);
}

/// What is wrong with the screen under `root` at the present screen size, one line each.
std::vector<std::string> Faults(const Engine::Object& root, glm::vec2 screenSize) {
    std::vector<std::string> faults;
    const Engine::Rect screen{{0.0f, 0.0f}, screenSize};
    const float unit = std::min(screenSize.x / 1920.0f, screenSize.y / 1080.0f);  // px a canvas unit
    for (const auto& image : root.GetComponentsInChildren<Engine::UiImage>(false)) {
        const Engine::Object& owner = image->Owner();
        if (IsPanel(owner) && Shows(owner)) {
            const Engine::Rect shown = ShownPart(owner, owner.GetComponent<Engine::RectTransform>()->ScreenRect());
            if (!Inside(shown, screen)) {
                faults.push_back(fmt::format("panel {} at {} runs off the screen", owner.Name(), Describe(shown)));
            }
        }
    }
    for (const auto& control : root.GetComponentsInChildren<Engine::Selectable>(false)) {
        const Engine::Object& owner = control->Owner();
        if (!Shows(owner)) {
            continue;
        }
        const Engine::Rect shown = ShownPart(owner, owner.GetComponent<Engine::RectTransform>()->ScreenRect());
        if (!Inside(shown, screen)) {
            faults.push_back(fmt::format("control {} at {} runs off the screen", owner.Name(), Describe(shown)));
        }
        for (const Engine::Object* o = owner.ParentPointer(); o != nullptr && o != &root; o = o->ParentPointer()) {
            if (IsPanel(*o)) {
                const Engine::Rect panel = o->GetComponent<Engine::RectTransform>()->ScreenRect();
                if (!Inside(shown, panel)) {
                    faults.push_back(fmt::format("control {} at {} stands off its panel {} at {}", owner.Name(), Describe(shown), o->Name(),
                                                 Describe(panel)));
                }
                break;
            }
        }
    }
    for (const auto& text : root.GetComponentsInChildren<Engine::Text>(false)) {
        const Engine::Object& owner = text->Owner();
        if (!Shows(owner) || text->text.empty()) {
            continue;
        }
        const glm::vec2 box = text->Rect().Size();
        const glm::vec2 laid = text->Layout().size;
        // An icon's line is a little taller than the glyph, which fits its square.
        const bool icon = text->text.starts_with("<icon=") && text->text.ends_with(">") && text->text.find('<', 1) == std::string::npos;
        if (laid.x > box.x + 1.0f || (!icon && laid.y > box.y + 1.0f)) {
            faults.push_back(fmt::format("\"{}\" ({}) needs {:.0f} x {:.0f} units in a box of {:.0f} x {:.0f}", text->text, owner.Name(),
                                         laid.x, laid.y, box.x, box.y));
        }
        if (text->ShownSize() < kSmallestText) {
            faults.push_back(fmt::format("\"{}\" ({}) is shrunk to {:.0f} units, {:.1f} px", text->text, owner.Name(), text->ShownSize(),
                                         text->ShownSize() * unit));
        }
    }
    return faults;
}

class ScreenLayout : public ::testing::Test {
protected:
    void SetUp() override {
        home.emplace(saves.Path());
        std::string problem;
        game = StartWithCompany(3, 900000, problem);
        ASSERT_TRUE(game) << problem;
    }
    void TearDown() override {
        game.reset();
        home.reset();
    }

    GameStateManager& States() { return *game->Registry().Get<GameStateManager>(); }

    /// Switches to the state of that type and runs frames until it takes input.
    bool Open(EGameStateType type) {
        game->Registry().SwitchToStateSafe(States().GetStateType(type), false);
        return RunFramesUntil(*game, [&] {
            return States().GetCurrentEGameStateType() == type && IsSettled(*game) && game->Registry().EventSystem()->Enabled();
        });
    }

    /// Sets the language by its index in the settings: 0 follows the system (English here), 1 is German.
    void SetLanguage(int32_t index) {
        for (const auto& selector : game->Registry().Get<SettingsManager>()->Options()) {
            if (selector->Option().SettingsKey() == "Language") {
                selector->SetValue(index);
            }
        }
    }

    /// Checks the current screen at every shape of screen; `what` names it in the messages.
    void CheckEveryShape(const std::string& what) {
        const Engine::Object& root = States().GetCurrentState<GameState>()->Owner();
        for (glm::ivec2 size : {glm::ivec2(1920, 1080), glm::ivec2(1280, 800), glm::ivec2(1024, 768), glm::ivec2(2520, 1080)}) {
            Engine::UiSystem::Of(game->Host().GetWorld()).SetScreenSize(size);
            for (int i = 0; i < 45; ++i) {
                game->Host().RunFrame();  // panels slide in, lists settle and fade their ends
            }
            // The scene behind the screen fills it: a view cut to the free part beside a panel stood on black.
            if (Engine::Ref<Engine::Camera> view = Engine::Camera::Main()) {
                EXPECT_EQ(view->viewport, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f))
                    << what << " at " << size.x << " x " << size.y << ": " << view->Owner().Name() << " draws only part of the screen";
            }
            for (const std::string& fault : Faults(root, glm::vec2(size))) {
                ADD_FAILURE() << what << " in " << Engine::Localization::SelectedLocale() << " at " << size.x << " x " << size.y << ": "
                              << fault;
            }
        }
    }

    Testing::TempFolder saves;
    std::optional<TestSaveHome> home;
    std::unique_ptr<Game> game;
};

TEST_F(ScreenLayout, EveryCareerScreenFitsFromFourByThreeToTwentyOneByNine) {
    const EGameStateType screens[] = {EGameStateType::MainMenu,         EGameStateType::BusGarage,  EGameStateType::BusDealersip,
                                      EGameStateType::RouteSelection,   EGameStateType::Statistics, EGameStateType::Quests,
                                      EGameStateType::MainMenuSubmenu,  EGameStateType::Support,    EGameStateType::VandrelStart,
                                      EGameStateType::VandrelSelectBus, EGameStateType::VandrelEnd, EGameStateType::CompanySelection};
    for (int32_t language : {0, 1}) {
        SetLanguage(language);
        for (EGameStateType type : screens) {
            const std::string name = EnumHelper::ToString(type);
            ASSERT_TRUE(Open(type)) << name << " never opened";
            CheckEveryShape(name);
            if (type == EGameStateType::BusGarage) {
                // The colour picker over the garage's panel.
                auto picking = States().GetState<StateBusGarage>()->UserBeginCustomizeColor(CustomisationColor::Primary);
                ASSERT_TRUE(RunFramesUntil(*game, [&] { return picking.IsDone(); }));
                CheckEveryShape("the garage's colour picker");
            }
        }
    }
}

TEST_F(ScreenLayout, EveryPageOfCompanyCreationFits) {
    ASSERT_TRUE(Open(EGameStateType::CompanyCreation));
    auto* creation = States().GetState<StateCompanyCreation>();
    ASSERT_TRUE(creation && creation->companyCreation);
    const int pages = static_cast<int>(creation->companyCreation->Pages.size());
    ASSERT_GE(pages, 4);
    for (int32_t language : {0, 1}) {
        SetLanguage(language);
        for (int page = 0; page < pages; ++page) {
            creation->companyCreation->SetPage(page);
            CheckEveryShape(fmt::format("company creation's page {}", page + 1));
        }
    }
    Engine::Ref<Engine::Object> logos = creation->Owner().FindDescendant("LogoPopup");
    ASSERT_TRUE(logos);
    logos->SetActive(true);
    CheckEveryShape("company creation's logos");
}

}  // namespace
