/*
 * Checks the text side of the bindings: shortening large numbers, turning bracketed labels into
 * sprite tags, and writing the result into an Engine::Text through a view or a bound component.
 * The number and label cases call their helpers directly, while the view and money cases need a
 * World with real objects. The money case also needs an updater in the scene and ticks to drive
 * it. Global state such as the logged error count outlives a test, so three of the four tests end
 * by resetting the globals.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "framework/binding/RichText.h"
#include "framework/binding/TextBindings.h"

namespace {

using Taviq::Bindings::LongMagnitudeStringHelper;

TEST(TextBindings, LargeNumbersShortenWithAStickyUnit) {
    struct Case {
        int64_t value;
        const char* shown;
    };
    for (Case c : {Case{0, "+0"}, Case{-1500, "-1,500"}, Case{9999, "+9,999"}, Case{123456, "+123.5K"}, Case{25000000, "+25.0M"}}) {
        // Each case gets its own helper because a helper remembers the unit it last used, and an
        // earlier case would otherwise change how a later one is shown.
        LongMagnitudeStringHelper fresh(true);
        EXPECT_EQ(fresh.GetString(c.value), c.shown) << c.value;
    }
    LongMagnitudeStringHelper sticky;
    EXPECT_EQ(sticky.GetString(12300000), "12.3M");
    // A fresh helper shows 9999 in full, so 5000 appears as 5.0K only because 12.3M came before
    // it.
    EXPECT_EQ(sticky.GetString(5000), "5.0K") << "a smaller value keeps a larger unit";
    EXPECT_EQ(sticky.GetString(5000), "5.0K");
    EXPECT_EQ(sticky.GetString(50), "50");
    Engine::ResetGlobals();
}

TEST(TextBindings, LabelsBecomePicturesAndUnknownOnesAMarker) {
    Taviq::Bindings::RichtTextSpriteSheetProvider provider;
    struct Case {
        const char* text;
        const char* replaced;
    };
    // The label is lowered to form the sprite name, so [Money] gives money. Brackets around text
    // with a space are not taken as a label, while empty brackets are, with an empty name.
    for (Case c : {Case{"Costs [Money] and [Gems]", "Costs <sprite name=\"money\"> and !![No Replacement For Gems]!!"},
                   Case{"[Money_Minus][Reputation]", "<sprite name=\"money_minus\"><sprite name=\"reputation\">"},
                   Case{"[two words] stay", "[two words] stay"}, Case{"[]", "!![No Replacement For ]!!"}, Case{"", ""}}) {
        EXPECT_EQ(provider.ReplaceRitchTextLabels(c.text), c.replaced) << c.text;
    }
}

TEST(TextBindings, ARichTextViewWritesThroughTheInstalledServices) {
    Engine::World world;
    auto& label = world.PersistentScene().CreateObject("label").AddComponent<Engine::Text>();
    Taviq::Bindings::TMPTextView view(label);
    view.SetText("Costs [Money]");
    EXPECT_EQ(label.text, "Costs [Money]") << "no service gives labels: the text passes unchanged";
    EXPECT_EQ(label.sprites, nullptr);

    Taviq::Bindings::RichtTextSpriteSheetProvider provider;
    provider.spriteSheet = std::make_shared<Engine::SpriteSheet>();
    Taviq::Bindings::TextPreprocessor unfinished;
    view.spriteSheetProvider = &provider;
    view.SetText("Costs [Money]");
    EXPECT_EQ(label.text, "Costs <sprite name=\"money\">");
    EXPECT_EQ(label.sprites, provider.spriteSheet);
    view.textPreprocessor = &unfinished;
    view.SetText("anything");
    EXPECT_EQ(view.Text(), "TextPreprocessor Not Implemented");
    Engine::ResetGlobals();
}

class Balance final : public Taviq::Bindings::BindMoney {
public:
    int64_t amount = 12500;

protected:
    void BindData() override {}
    int64_t Value() override { return amount; }
};

TEST(TextBindings, AMoneyLabelWritesThroughItsViewAndOneWithoutALabelSaysSoOnceAndWritesNothing) {
    Engine::World world;
    world.PersistentScene().CreateObject("Updater").AddComponent<Taviq::Bindings::BindBaseUpdater>();
    // Created inactive so that both components are in place before the object wakes.
    Engine::Object& shown = world.PersistentScene().CreateObject("Money", false);
    auto& label = shown.AddComponent<Engine::Text>();
    shown.AddComponent<Balance>();
    EXPECT_NE(Taviq::Bindings::BindText::BindView(label), nullptr);
    shown.SetActive(true);

    // Zeroed here so that the later count of 1 covers only the object without a label.
    Engine::Log::ResetErrorCount();
    Engine::Object& bare = world.PersistentScene().CreateObject("NoLabel", false);
    EXPECT_EQ(Taviq::Bindings::BindText::BindView(bare.AddComponent<Balance>()), nullptr);
    bare.SetActive(true);
    world.Tick(0.1f);
    world.Tick(0.1f);
    EXPECT_EQ(Engine::Log::ErrorCount(), 1) << "named once when it woke, and no fault at each update";
    EXPECT_EQ(label.text, "12500$");
    Engine::Log::ResetErrorCount();
    Engine::ResetGlobals();
}

}  // namespace
