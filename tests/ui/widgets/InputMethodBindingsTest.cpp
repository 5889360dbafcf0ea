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

TEST(InputMethodBindings, PromptsShowForTheirInputMethodsOnly) {
    Engine::Time::Reset();
    Engine::World world;
    Engine::Object& root = world.PersistentScene().CreateObject("root");
    root.AddComponent<Taviq::Bindings::BindBaseUpdater>();
    auto& methods = root.AddComponent<InputMethodManager>();
    Taviq::Bindings::BindBase::SetExternal(methods);
    Engine::Object& prompt = world.PersistentScene().CreateObject("pad prompt");
    Engine::Object& holder = world.PersistentScene().CreateObject("holder", false);
    auto& binding = holder.AddComponent<BindActive_InputMethodManager_CurrentInputMethod>();
    binding.target = Engine::Ref<Engine::Object>(prompt);
    binding.displayWithInputMethod =
        static_cast<InputMethod>(static_cast<int32_t>(InputMethod::GamePad) | static_cast<int32_t>(InputMethod::Keyboard));
    holder.SetActive(true);
    struct Case {
        InputMethod method;
        bool shown;
    };
    for (Case c : {Case{InputMethod::GamePad, true}, Case{InputMethod::Touch, false}, Case{InputMethod::Keyboard, true}}) {
        methods.SetFixedInputMethod(c.method);  // as a platform with one input method does
        Taviq::Bindings::BindBase::ForceUpdate(holder);
        world.Tick(0.1f);
        EXPECT_EQ(prompt.ActiveSelf(), c.shown) << static_cast<int32_t>(c.method);
    }
    Engine::ResetGlobals();
}

// The input display chosen in the settings shows at once: the drive's pad prompts and touch controls under the pause
// menu follow it while the same device goes on being used.
TEST(InputMethodBindings, TheDisplaySettingTakesOverWithoutNewInput) {
    Engine::Time::Reset();
    Engine::World world;
    Engine::Object& root = world.PersistentScene().CreateObject("root");
    root.AddComponent<Taviq::Bindings::BindBaseUpdater>();
    auto& methods = root.AddComponent<InputMethodManager>();
    Taviq::Bindings::BindBase::SetExternal(methods);
    methods.SetFixedInputMethod(InputMethod::Touch);
    Engine::Object& prompt = world.PersistentScene().CreateObject("pad prompt");
    Engine::Object& holder = world.PersistentScene().CreateObject("holder", false);
    auto& binding = holder.AddComponent<BindActive_InputMethodManager_CurrentInputMethod>();
    binding.target = Engine::Ref<Engine::Object>(prompt);
    binding.displayWithInputMethod = InputMethod::GamePad;
    holder.SetActive(true);
    world.Tick(0.1f);
    ASSERT_FALSE(prompt.ActiveSelf());
    InputDisplaySettingsOption display;
    for (auto [type, shown] : {std::pair{InputDisplayType::ForceGamePad, true}, std::pair{InputDisplayType::ForceTouch, false},
                               std::pair{InputDisplayType::ForceGamePad, true}, std::pair{InputDisplayType::Automatic, false}}) {
        display.ApplySetting(static_cast<int32_t>(type), 0);
        world.Tick(0.1f);
        world.Tick(0.1f);
        EXPECT_EQ(prompt.ActiveSelf(), shown) << static_cast<int32_t>(type);
    }
    Engine::ResetGlobals();
}

}  // namespace
