// Device presets: which presets hold for a device, how they merge, and what they do to the settings.

#include <stdexcept>
#include <variant>

#include <gtest/gtest.h>

#include "engine/host/App.h"
#include "input/InputOptions.h"

#include "settings/GraphicsOptions.h"
#include "settings/PresetEngine.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsOptions.h"

namespace {

using namespace Taviq::Kelvor;

// The presets are pasted in as raw JSON, so a caller with more than one joins them with commas.
std::string Document(const std::string& presets) { return R"({"DevicePresets": [)" + presets + "]}"; }

std::string Preset(const std::string& conditions, const std::string& constrains, int priority = 0) {
    return R"({"Title": "t", "Priority": )" + std::to_string(priority) + R"(, "Conditions": [)" + conditions + R"(], "Constrains": [)" +
           constrains + "]}";
}

// Nothing is escaped here: a quote or backslash in an argument would break the JSON around it.
std::string Condition(const std::string& property, const std::string& comparison, const std::string& value, const std::string& logic) {
    return R"({"Property": ")" + property + R"(", "Comparison": ")" + comparison + R"(", "Value": ")" + value + R"(", "Logic": ")" + logic +
           R"("})";
}

const std::string kTarget = R"({"Target": "Quality", "Default": "1"})";

// Each row is loaded on its own, and whether its conditions held is read from whether the target
// got an entry.
TEST(PresetEngine, ConditionsFoldInOrderAndSeeEachPropertyByItsType) {
    PresetProperties device{{"systemMemorySize", int64_t{2048}},
                            {"deviceModel", std::string("Pixel 7")},
                            {"graphicsDeviceName", std::string("llvmpipe (LLVM 15.0.6, 256 bits)")},
                            {"supportsComputeShaders", false},
                            {"screenDPI", 401.5},
                            {"deviceType", PresetEnumValue{1, {"Unknown", "Handheld", "Console", "Desktop"}}}};
    struct Case {
        std::string conditions;
        bool applies;
    };
    // Conditions fold from left to right, starting from false. A lone And therefore fails although
    // 2048 is less than 3000, and so does an empty list. AndNot gives true and not true, hence
    // false; Or rescues a model that does not start with Galaxy. Contains looks at a number as
    // text, so 2048 contains 20. An enum value answers to its label and to its index: Handheld is
    // 1, which is less than 3. A label or property that the device does not have makes the
    // condition false.
    const Case cases[] = {
        {Condition("systemMemorySize", "Less", "3000", "None"), true},
        {Condition("systemMemorySize", "Less", "1024", "None"), false},
        {Condition("SYSTEMMEMORYSIZE", "Greater", "1024", "None"), true},
        {Condition("systemMemorySize", "Contains", "20", "None"), true},
        {Condition("systemMemorySize", "Contains", "lots", "None"), false},
        {Condition("graphicsDeviceName", "Contains", "llvmpipe", "None"), true},
        {Condition("deviceModel", "Equal", "  Pixel 7 ", "None"), true},
        {Condition("deviceModel", "StartsWith", "Pixel", "None") + "," + Condition("systemMemorySize", "Less", "3000", "And"), true},
        {Condition("deviceModel", "StartsWith", "Pixel", "None") + "," + Condition("systemMemorySize", "Less", "3000", "AndNot"), false},
        {Condition("deviceModel", "StartsWith", "Galaxy", "None") + "," + Condition("systemMemorySize", "Less", "3000", "Or"), true},
        {Condition("systemMemorySize", "Less", "3000", "And"), false},
        {Condition("supportsComputeShaders", "Equal", "FALSE", "None"), true},
        {Condition("screenDPI", "Greater", "400", "None"), true},
        {Condition("deviceType", "Equal", "Handheld", "None"), true},
        {Condition("deviceType", "Less", "3", "None"), true},
        {Condition("deviceType", "Equal", "Phone", "None"), false},
        {Condition("batteryLevel", "Less", "3000", "None"), false},
        {"", false},
    };
    for (const auto& [conditions, applies] : cases) {
        // A new engine for each row keeps an entry from an earlier row from passing for this
        // one's.
        PresetEngine engine;
        engine.Load(Document(Preset(conditions, kTarget)), device);
        EXPECT_EQ(engine.HasEntry("quality"), applies) << conditions;
    }
    PresetEngine none;
    none.Load(Document(Preset(Condition("systemMemorySize", "Less", "3000", "None"), kTarget)));
    EXPECT_FALSE(none.HasEntry("Quality")) << "without properties no condition holds";
}

TEST(PresetEngine, HigherPriorityWinsFieldByFieldAndTargetsMergeWithoutCase) {
    PresetProperties device{{"systemMemorySize", int64_t{2048}}};
    std::string always = Condition("systemMemorySize", "Greater", "0", "None");
    PresetEngine engine;
    // The preset with priority 5 sets just the default, 3. The one with priority 1 offers default
    // 1, limit 2 and show. The merged entry takes 3 from the first and fills the limit and show,
    // which the first leaves open, from the second.
    engine.Load(Document(Preset(always, R"({"Target": "Quality", "Default": "3"})", 5) + "," +
                         Preset(always, R"({"Target": "QUALITY", "Default": "1", "Limit": "2", "Show": "True"})", 1)),
                device);
    // Quality and QUALITY have to end up in one entry, or the lookup below would see half of the
    // fields.
    ASSERT_EQ(engine.Entries().size(), 1u);
    PresetEntryValue<int32_t> value;
    ASSERT_TRUE(engine.TryGetValue("quality", value));
    EXPECT_EQ(value.Default, 3);
    EXPECT_TRUE(value.LimitIsSet);
    EXPECT_EQ(value.Limit, 2);
    EXPECT_TRUE(value.ShowIsSet && value.Show);
    EXPECT_FALSE(value.FixedIsSet);

    // Names known to the converter replace numbers; a number it rejects stays the index.
    engine.Load(Document(Preset(always, R"({"Target": "Quality", "Fixed": "high", "Default": "2", "Limit": "nonsense"})")), device);
    // The converter knows one name. For other text it writes -1 and returns false, so the test
    // also shows that a refused conversion must not leave its -1 behind: the default "2" still
    // comes out as 2.
    PresetEngine::Convert converter = [](const std::string& text, int32_t& index) {
        index = text == "high" ? 7 : -1;
        return index >= 0;
    };
    // The value still holds the limit of 2 from the first document. The call has to clear that
    // flag, because "nonsense" is neither a known name nor a number.
    ASSERT_TRUE(engine.TryGetMergePreset("Quality", converter, value));
    EXPECT_EQ(value.Fixed, 7);
    EXPECT_EQ(value.Default, 2);
    EXPECT_FALSE(value.LimitIsSet);
}

TEST(PresetEngine, ADocumentThatCannotBeReadSaysWhatIsWrong) {
    // In turn: text that is no JSON, an object without the preset list, a preset without
    // conditions and constraints, an unknown comparison, and a constraint without a target.
    for (const char* bad : {"not json", "{}", R"({"DevicePresets": [{"Title": "x"}]})",
                            R"({"DevicePresets": [{"Conditions": [{"Property": "a", "Comparison": "Sideways"}], "Constrains": []}]})",
                            R"({"DevicePresets": [{"Conditions": [{"Property": "a"}], "Constrains": [{"Default": "1"}]}]})"}) {
        PresetEngine engine;
        // The device has no properties, so no condition could hold. The exception must come from
        // reading the document, not from applying a preset.
        EXPECT_THROW(engine.Load(bad, {}), std::runtime_error) << bad;
    }
}

/// The manager's list with a device that the presets see as a software renderer or a small phone.
class DevicePresets : public ::testing::Test {
protected:
    // The options are built before each test, since Selector can find only what is already in the
    // manager's list.
    DevicePresets() { manager.BuildOptions(false); }
    // The device is set through a static call and outlives the fixture, so it is put back for the
    // tests that follow.
    ~DevicePresets() override { GraphicsTarget::SetDevice({}); }

    template <class T>
    SettingsOptionSelector& Selector() {
        for (const auto& selector : manager.Options()) {
            // The match is by dynamic type, so a class derived from T would be found too; the
            // first hit in list order wins.
            if (dynamic_cast<T*>(&selector->Option()) != nullptr) {
                return *selector;
            }
        }
        // The exception ends the test as failed, which spares each caller a null check.
        throw std::logic_error("no such option");
    }

    SettingsManager manager;
};

TEST_F(DevicePresets, TheGamesPresetsGiveASoftwareRendererMediumWithoutEffects) {
    // The device has to be set first, because the conditions are judged during ApplyPreset.
    GraphicsTarget::SetDevice({"llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa", 32});
    manager.ApplyPreset(
        Document(Preset(Condition("graphicsDeviceName", "Contains", "llvmpipe", "None"),
                        R"({"Target": "Quality", "Default": "Medium"}, {"Target": "PostProcessQuality", "Default": "0"})")));
    // The preset names the value as text, and Medium is index 1. Its default moves the current
    // value as well as the default index, while the post-processing entry gives its index directly
    // as a number.
    EXPECT_EQ(Selector<QualitySettingsOption>().ValueIndex(), 1);
    EXPECT_EQ(Selector<QualitySettingsOption>().DefaultValueIndex(), 1);
    EXPECT_EQ(Selector<PostProcessQualityOption>().ValueIndex(), 0);
}

TEST_F(DevicePresets, ConditionsSeeTheDeviceAsTheEngineKnowsItAtTheMomentADocumentIsApplied) {
    GraphicsTarget::SetScreen({2560, 1440});
    GraphicsTarget::SetDevice({"Test Renderer", "Test Maker", 31});
    PresetProperties seen = SettingsManager::GetPresetParams();
    EXPECT_EQ(seen.size(), 16u);
    const Engine::DeviceInfo& device = Engine::App::Device();
    // std::get throws if an entry holds another type, so these lines check the type that a
    // condition will compare with as well as the value.
    EXPECT_GT(std::get<int64_t>(seen["systemMemorySize"]), 0);
    // The shift by 20 turns bytes into mebibytes: 2147483648 bytes become 2048.
    EXPECT_EQ(std::get<int64_t>(seen["systemMemorySize"]), static_cast<int64_t>(device.memoryBytes >> 20));
    EXPECT_FALSE(std::get<std::string>(seen["deviceName"]).empty()) << "the machine's name";
    EXPECT_EQ(std::get<std::string>(seen["deviceName"]), device.name);
    EXPECT_EQ(std::get<std::string>(seen["deviceModel"]), device.model);
    EXPECT_EQ(std::get<std::string>(seen["graphicsDeviceName"]), "Test Renderer");
    EXPECT_EQ(std::get<std::string>(seen["graphicsDeviceVendor"]), "Test Maker");
    // The third field of the device is its shader level. At 31 compute shaders are there and
    // geometry shaders are not, which the document below relies on.
    EXPECT_EQ(std::get<int64_t>(seen["graphicsShaderLevel"]), 31);
    EXPECT_TRUE(std::get<bool>(seen["supportsComputeShaders"]));
    EXPECT_FALSE(std::get<bool>(seen["supportsGeometryShaders"]));
    EXPECT_EQ(std::get<int64_t>(seen["screenWidth"]), 2560);
    EXPECT_EQ(std::get<int64_t>(seen["screenHeight"]), 1440);
    EXPECT_EQ(std::get<double>(seen["screenDPI"]), 0.0) << "no window has reported its display";

    // The same document, applied again on another device, is read against that one.
    const std::string document = Document(Preset(Condition("graphicsDeviceVendor", "Equal", "Test Maker", "None") + "," +
                                                     Condition("supportsGeometryShaders", "Equal", "true", "And"),
                                                 R"({"Target": "Quality", "Fixed": "Low"})"));
    auto& quality = Selector<QualitySettingsOption>();
    // The value starts at 2, away from the 0 that the fixed Low would give, so it shows whether
    // the preset took hold.
    quality.SetValue(2);
    manager.ApplyPreset(document);
    EXPECT_EQ(quality.ValueIndex(), 2) << "OpenGL ES 3.1 has no geometry shaders";
    // Only the level changes, from 31 to 32. Now the second condition holds as well, the And comes
    // out true, and Low sets index 0.
    GraphicsTarget::SetDevice({"Test Renderer", "Test Maker", 32});
    manager.ApplyPreset(document);
    EXPECT_EQ(quality.ValueIndex(), 0);
}

TEST_F(DevicePresets, AnOptionAnswersToItsNamesButNotItsKeyAndLimitsWrapTheValue) {
    auto names = SettingsManager::ListOptionMacheStrings(Selector<QualitySettingsOption>().Option());
    // The list runs from the title key through the class name, bare and with its namespace, to
    // shortened forms of it. The settings key is not among them.
    EXPECT_EQ(names, (std::vector<std::string>{"ui_option_quality_title", "QualitySettingsOption", "Taviq.Kelvor.QualitySettingsOption",
                                               "QualitySettings", "Quality"}));
    EXPECT_EQ(SettingsManager::ListOptionMacheStrings(Selector<InputSteerSensitivityOptions>().Option()).size(), 3u);
    // The second name need not be the C++ class name: this option answers to a different one, and
    // documents must use the names listed here.
    EXPECT_EQ(SettingsManager::ListOptionMacheStrings(Selector<MirrorQualityOption>().Option())[1], "MirrorSettingsOption");

    auto& scaling = Selector<DynamicResolutionScalingSettingsOption>();
    scaling.SetValue(5);
    // Any memory size is greater than -1, even a 0, so this condition does not depend on the
    // machine that runs the test.
    std::string always = Condition("systemMemorySize", "Greater", "-1", "None");
    manager.ApplyPreset(Document(Preset(always, R"({"Target": "DRS", "Limit": "1"})")));
    EXPECT_EQ(scaling.ValueIndex(), 5) << "a settings key names no option";
    // The limit is the last index allowed, not a count: limit 1 leaves the indices 0 and 1, so two
    // values. The current 5 is then brought into range as 5 modulo 2, which is 1.
    manager.ApplyPreset(Document(Preset(always, R"({"Target": "dynamicresolutionscaling", "Limit": "1"})")));
    EXPECT_EQ(scaling.ValueCount(), 2);
    EXPECT_EQ(scaling.ValueIndex(), 1) << "5 wrapped into two values";

    // Both options are told to hide, and only one does: the platform's rules show the quality
    // option again, while the language option keeps what the preset said.
    manager.ApplyPreset(Document(Preset(always, R"({"Target": "Quality", "Show": "false"}, {"Target": "Localization", "Show": "false"})")));
    EXPECT_TRUE(Selector<QualitySettingsOption>().Visbile) << "the platform's rules come after the presets";
    EXPECT_FALSE(Selector<LocalizationSettingsOption>().Visbile);
}

TEST_F(DevicePresets, TheListHoldsTheGamesSettingsInOrderAndDebugOnesStayHidden) {
    EXPECT_EQ(manager.Options().size(), 25u);
    // A lookup for an option that is not in the list gives null instead of throwing, unlike
    // Selector above.
    EXPECT_EQ(manager.GetSettingsOption<CloudSaveOption>(), nullptr);
    EXPECT_NE(manager.GetSettingsOption<SandboxOption>(), nullptr) << "founding offers the sandbox";
    EXPECT_EQ(manager.Options().front()->Option().SettingsKey(), "Language");
    EXPECT_EQ(manager.Options().back()->Option().SettingsKey(), "sandbox");
    manager.ApplyFixed();
    EXPECT_FALSE(Selector<AntiAliasingOption>().Visbile);
    // Setting the flag is followed by another ApplyFixed, the step that works out visibility; the
    // check before it shows the hidden state.
    manager.enableDebugSettings = true;
    manager.ApplyFixed();
    EXPECT_TRUE(Selector<AntiAliasingOption>().Visbile);
}

}  // namespace
