#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "framework/binding/BindBase.h"
#include "input/InputMethodManager.h"
#include "input/InputOptions.h"
#include "ui/widgets/InputMethodBindings.h"

namespace {

using namespace Taviq::Kelvor;

/// A prompt shown by the input method binding, with the input method manager published; `shownOn` the methods it
/// shows for.
struct PromptFixture {
    Engine::World world;
    InputMethodManager* methods = nullptr;
    Engine::Object* prompt = nullptr;
    Engine::Object* holder = nullptr;
    explicit PromptFixture(InputMethod shownOn) {
        Engine::Time::Reset();
        Engine::Object& root = world.PersistentScene().CreateObject("root");
        root.AddComponent<Taviq::Bindings::BindBaseUpdater>();
        methods = &root.AddComponent<InputMethodManager>();
        Taviq::Bindings::BindBase::SetExternal(*methods);
        prompt = &world.PersistentScene().CreateObject("pad prompt");
        holder = &world.PersistentScene().CreateObject("holder", false);
        auto& binding = holder->AddComponent<BindActive_InputMethodManager_CurrentInputMethod>();
        binding.target = Engine::Ref<Engine::Object>(*prompt);
        binding.displayWithInputMethod = shownOn;
    }
    ~PromptFixture() { Engine::ResetGlobals(); }
};

TEST(InputMethodBindings, PromptsShowForTheirInputMethodsOnly) {
    PromptFixture f(static_cast<InputMethod>(static_cast<int32_t>(InputMethod::GamePad) | static_cast<int32_t>(InputMethod::Keyboard)));
    f.holder->SetActive(true);
    struct Case {
        InputMethod method;
        bool shown;
    };
    for (Case c : {Case{InputMethod::GamePad, true}, Case{InputMethod::Touch, false}, Case{InputMethod::Keyboard, true}}) {
        f.methods->SetFixedInputMethod(c.method);  // as a platform with one input method does
        Taviq::Bindings::BindBase::ForceUpdate(*f.holder);
        f.world.Tick(0.1f);
        EXPECT_EQ(f.prompt->ActiveSelf(), c.shown) << static_cast<int32_t>(c.method);
    }
}

// The input display chosen in the settings shows at once: the drive's pad prompts and touch controls under the pause
// menu follow it while the same device goes on being used.
TEST(InputMethodBindings, TheDisplaySettingTakesOverWithoutNewInput) {
    PromptFixture f(InputMethod::GamePad);
    f.methods->SetFixedInputMethod(InputMethod::Touch);
    f.holder->SetActive(true);
    f.world.Tick(0.1f);
    ASSERT_FALSE(f.prompt->ActiveSelf());
    InputDisplaySettingsOption display;
    for (auto [type, shown] : {std::pair{InputDisplayType::ForceGamePad, true}, std::pair{InputDisplayType::ForceTouch, false},
                               std::pair{InputDisplayType::ForceGamePad, true}, std::pair{InputDisplayType::Automatic, false}}) {
        display.ApplySetting(static_cast<int32_t>(type), 0);
        f.world.Tick(0.1f);
        f.world.Tick(0.1f);
        EXPECT_EQ(f.prompt->ActiveSelf(), shown) << static_cast<int32_t>(type);
    }
}

}  // namespace
