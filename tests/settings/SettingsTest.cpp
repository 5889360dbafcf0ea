// Settings options, their selectors and the manager's storage.

#include <gtest/gtest.h>

#include "persistence/KeyValueStorage.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsOption.h"
#include "settings/SettingsOptionSelector.h"

namespace {

using namespace Taviq::Kelvor;

/// An option with a chosen number of values and default; counts its applications.
class CountedOption : public ISettingsOption {
public:
    // The key passed to move is the parameter, which hides the member of the same name and is left
    // moved-from after the initializers.
    CountedOption(std::string key, int count, int fallback) : key(std::move(key)), count(count), fallback(fallback) {}
    [[nodiscard]] std::string SettingsKey() const override { return key; }
    [[nodiscard]] std::string Name() const override { return key; }
    [[nodiscard]] std::string Description() const override { return ""; }
    [[nodiscard]] std::string Value() const override { return std::to_string(index); }
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override { return index; }
    [[nodiscard]] int32_t ValueCount() const override { return count; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return fallback; }
    // The value is stored as it comes and the limit is ignored, so a test sees exactly the index
    // that the selector or manager handed over.
    void ApplySetting(int32_t value, int32_t) override {
        index = value;
        ++applied;
    }
    // It starts at -1, which is no valid index, so an option that was never applied cannot be
    // mistaken for one set to 0.
    int32_t index = -1;
    int applied = 0;

private:
    std::string key;
    int count;
    int fallback;
};

/// An on/off option whose own default is on, with a side effect.
class OnByDefault : public BinarySettingsOption {
public:
    // Being static, it keeps its value between instances; a test has to clear it before it makes
    // an option.
    static inline bool sideEffect = false;
    [[nodiscard]] std::string SettingsKey() const override { return "onByDefault"; }
    [[nodiscard]] std::string Name() const override { return ""; }
    [[nodiscard]] std::string Description() const override { return ""; }
    [[nodiscard]] std::string Value() const override { return Enabled() ? "on" : "off"; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 1; }
    // The base class must store the value first, because Enabled reads what was stored; the other
    // way round the side effect would lag one change behind.
    void ApplySetting(int32_t value, int32_t limit) override {
        BinarySettingsOption::ApplySetting(value, limit);
        sideEffect = Enabled();
    }
};

TEST(SettingsOptionSelector, ValueCountFollowsThePresetLimitAndNeverDropsBelowOne) {
    struct Case {
        std::optional<int> limit;
        int expected;
    };
    // The option has 5 values. Limit 3 cuts them to 3, 7 is more than there are and leaves 5, and
    // 0 counts as no limit. A negative limit takes values off the end: -2 leaves 3, and -9 would
    // give -4 but is held at 1. In the failure message 999 stands for no limit.
    for (auto [limit, expected] : {Case{std::nullopt, 5}, Case{3, 3}, Case{7, 5}, Case{0, 5}, Case{-2, 3}, Case{-9, 1}}) {
        SettingsOptionSelector selector(MakeSettingsOption<CountedOption>("k", 5, 0), SettingsGroup::Visual, SettingsVisibilityFlag::All);
        selector.ValueCountLimit = limit;
        EXPECT_EQ(selector.ValueCount(), expected) << (limit ? *limit : 999);
    }
}

TEST(SettingsOptionSelector, UserStepsWrapRoundAndAreRefusedByALinkThatSaysNo) {
    SettingsOptionSelector selector(MakeSettingsOption<CountedOption>("k", 4, 3), SettingsGroup::Visual, SettingsVisibilityFlag::All);
    std::vector<std::string> heard;
    selector.PropertyChanged().Add(selector, [&](const auto&, std::string_view name) { heard.emplace_back(name); });
    // The option starts at its own default, 3, the last of four values: one step up wraps to 0,
    // and one step down from there returns to 3.
    selector.MoveValue(1);
    EXPECT_EQ(selector.ValueIndex(), 0);
    selector.MoveValue(-1);
    EXPECT_EQ(selector.ValueIndex(), 3);
    int32_t index = 6;
    // The index is changed in place, 6 modulo 4 being 2. The selector's own value stays as it is
    // and no change is announced, as the list of heard names below confirms.
    selector.ApplyLimit(index);
    EXPECT_EQ(index, 2);
    selector.SetValue(9);
    EXPECT_EQ(selector.ValueIndex(), 9) << "SetValue passes the value unchecked";
    EXPECT_EQ(heard, (std::vector<std::string>{"MoveValue", "MoveValue", "SetValue"}));

    SettingsOptionSelector other(MakeSettingsOption<CountedOption>("o", 2, 0), SettingsGroup::Visual, SettingsVisibilityFlag::All);
    // The predicate always answers no. SetValue still goes through and sets 1, whereas MoveValue,
    // the user's step, is refused and leaves it there.
    selector.Link({Engine::Ref<SettingsOptionSelector>(other), [](SettingsOptionSelector&) { return false; }, {}});
    selector.SetValue(1);
    selector.MoveValue(1);
    EXPECT_EQ(selector.ValueIndex(), 1);
    // The override takes the place of the option's own default, which is 3.
    selector.DefaultValueOverride = 2;
    EXPECT_EQ(selector.DefaultValueIndex(), 2);
}

TEST(SettingsOption, AnOptionStartsAtItsOwnDefaultWithItsSideEffectAndTheFixedOneIgnoresWrites) {
    OnByDefault::sideEffect = false;
    // The side effect can turn true only in ApplySetting, so making the option must apply its
    // default and not merely store it.
    auto option = MakeSettingsOption<OnByDefault>();
    EXPECT_TRUE(option->Enabled());
    EXPECT_TRUE(OnByDefault::sideEffect);

    FixedBinarySettingsOption fixed(true);
    fixed.ApplySetting(0, 2);
    EXPECT_TRUE(fixed.Enabled());
    EXPECT_EQ(fixed.CurrentValue(), 1);
    EXPECT_EQ(fixed.DefaultValueIndex(), 1);
    EXPECT_EQ(fixed.SettingsKey(), "");
}

class SettingsStorage : public ::testing::Test {
protected:
    SettingsStorage() {
        // The address is kept while another option is added, so the manager must leave selectors
        // where they are when its list grows.
        music = &manager.Add(MakeSettingsOption<CountedOption>("MusicVolume", 11, 10), SettingsGroup::Audio, SettingsVisibilityFlag::All);
        skip = &manager.Add(MakeSettingsOption<CountedOption>("tutorialSkip", 2, 0), SettingsGroup::Company,
                            SettingsVisibilityFlag::CompanyCreation);
    }
    std::shared_ptr<PlayerPrefsStorageContainer> Container(const std::string& prefix) {
        // The containers share one store and differ by prefix: prefix "a" and key MusicVolume
        // become a_MusicVolume. Each test step takes a new prefix so that it does not see keys
        // from the step before.
        return std::make_shared<PlayerPrefsStorageContainer>(prefix, std::make_shared<JSONSerializer>(), store);
    }

    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    SettingsManager manager;
    SettingsOptionSelector* music;
    SettingsOptionSelector* skip;
};

TEST_F(SettingsStorage, DeviceSettingsAreWrittenOnlyAwayFromTheirDefaultAndCompanySettingsAlways) {
    (void)manager.HandleSave(SaveContext::AppData, -1, Container("a"));
    // The volume still stands at its default, 10, and a default is not written. Once it is 7 the
    // key appears.
    EXPECT_FALSE(store->HasKey("a_MusicVolume"));
    EXPECT_FALSE(store->HasKey("a_tutorialSkip")) << "company options go with the profile";
    music->SetValue(7);
    (void)manager.HandleSave(SaveContext::AppData, -1, Container("b"));
    EXPECT_EQ(store->GetInt("b_MusicVolume"), 7);
    (void)manager.HandleSave(SaveContext::Profile, 0, Container("p"));
    // The company option is at its default too and is written all the same, so a profile records
    // it explicitly.
    EXPECT_TRUE(store->HasKey("p_tutorialSkip"));
    EXPECT_FALSE(store->HasKey("p_MusicVolume"));
}

TEST_F(SettingsStorage, ALoadAppliesStoredIndicesAndDefaultsForMissingOrImpossibleOnes) {
    // The override, 4, differs from the option's own default of 10, so the checks below can tell
    // which of the two a load falls back on.
    music->DefaultValueOverride = 4;
    store->SetInt("x_MusicVolume", 3);
    (void)manager.HandleLoad(SaveContext::AppData, -1, Container("x"));
    EXPECT_EQ(music->ValueIndex(), 3);
    (void)manager.HandleLoad(SaveContext::AppData, -1, Container("empty"));
    EXPECT_EQ(music->ValueIndex(), 4) << "the preset's default";
    // The valid indices are 0 to 10. An index of 40 is not wrapped, which would give 7, but
    // replaced by the default.
    store->SetInt("y_MusicVolume", 40);
    (void)manager.HandleLoad(SaveContext::AppData, -1, Container("y"));
    EXPECT_EQ(music->ValueIndex(), 4) << "an index the option does not have gives the default";
    // Both options have this type; the lookup returns the one that was added first.
    EXPECT_EQ(manager.GetSettingsOption<CountedOption>(), &music->Option());
    EXPECT_EQ(manager.GetSettingsOption<OnByDefault>(), nullptr);
}

}  // namespace
