#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/TypeName.h"

namespace Taviq::Kelvor {

class PresetEngine;
template <class T>
struct PresetEntryValue;

/// One user setting: a stable storage key, texts, and a current value index in [0, value count).
class ISettingsOption {
public:
    virtual ~ISettingsOption() = default;
    /// Stable per option class; the index is stored under it.
    [[nodiscard]] virtual std::string SettingsKey() const = 0;
    [[nodiscard]] virtual std::string Name() const = 0;
    [[nodiscard]] virtual std::string Description() const = 0;
    /// The display text of the current value.
    [[nodiscard]] virtual std::string Value() const = 0;
    [[nodiscard]] virtual std::string Hint() const = 0;
    [[nodiscard]] virtual int32_t CurrentValue() const = 0;
    [[nodiscard]] virtual int32_t ValueCount() const = 0;
    [[nodiscard]] virtual int32_t DefaultValueIndex() const = 0;
    /// Makes `index` current and applies it; `limit` is the value count the caller allows.
    virtual void ApplySetting(int32_t index, int32_t limit) = 0;
    /// Its two values are off and on, and it shows as a switch; any other option shows its value's text, also one of
    /// two values that name things.
    [[nodiscard]] virtual bool IsOnOff() const { return false; }
    /// The class's name without namespace: presets and reports name options by it.
    [[nodiscard]] virtual std::string ClassName() const { return Engine::TypeNameOf(typeid(*this)); }
};

/// An option whose preset values may be names of its values rather than indices.
class ISettingsPresetCustomType {
public:
    virtual ~ISettingsPresetCustomType() = default;
    /// The preset entry of `target` as indices, names turned into their index.
    [[nodiscard]] virtual bool TryGetMergePreset(const std::string& target, const PresetEngine& engine,
                                                 PresetEntryValue<int32_t>& value) const = 0;
};

/// An on/off setting.
class IBinarySettingsOption : public ISettingsOption {
public:
    [[nodiscard]] virtual bool Enabled() const = 0;
    [[nodiscard]] bool IsOnOff() const override { return true; }
};

/// Makes an option and applies its own default through its overrides, which its constructor cannot reach. Every
/// option is made this way.
template <class T, class... Args>
[[nodiscard]] std::unique_ptr<T> MakeSettingsOption(Args&&... args) {
    auto option = std::make_unique<T>(std::forward<Args>(args)...);
    option->ApplySetting(option->DefaultValueIndex(), option->ValueCount());
    return option;
}

/// Base of the two-valued options.
class BinarySettingsOption : public IBinarySettingsOption {
public:
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t ValueCount() const override { return 2; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return 0; }
    [[nodiscard]] bool Enabled() const override { return index != 0; }
    [[nodiscard]] int32_t CurrentValue() const override { return index; }
    void ApplySetting(int32_t value, int32_t) override { index = value; }

protected:
    int32_t index = 0;
};

/// A constant on/off value: the stand-in wherever an option looked for is not in the list.
class FixedBinarySettingsOption final : public IBinarySettingsOption {
public:
    explicit FixedBinarySettingsOption(bool value) : value(value) {}
    [[nodiscard]] std::string SettingsKey() const override { return ""; }
    [[nodiscard]] std::string Name() const override { return ""; }
    [[nodiscard]] std::string Description() const override { return ""; }
    [[nodiscard]] std::string Value() const override { return value ? "true" : "false"; }
    [[nodiscard]] std::string Hint() const override { return ""; }
    [[nodiscard]] int32_t CurrentValue() const override { return value ? 1 : 0; }
    [[nodiscard]] int32_t ValueCount() const override { return 2; }
    [[nodiscard]] int32_t DefaultValueIndex() const override { return value ? 1 : 0; }
    [[nodiscard]] bool Enabled() const override { return value; }
    void ApplySetting(int32_t, int32_t) override {}

private:
    bool value;
};

}  // namespace Taviq::Kelvor
