/*
 * Wraps one option with a value limit, a default override and visibility, while the option itself
 * keeps the current value. Changes run in a fixed order: the option applies the index, a linked
 * option is forced, then listeners are notified. ApplyPreset sets the limits and overrides that
 * later steps work with.
 */
#include "settings/SettingsOptionSelector.h"

#include <algorithm>

#include "settings/PresetEngine.h"

namespace Taviq::Kelvor {
namespace {

// The remainder takes the sign of the index, so the loop lifts it: with count 3, -1 becomes 2 and
// 3 becomes 0. The count must not be 0, which ValueCount ensures.
int32_t Wrap(int32_t index, int32_t count) {
    int32_t r = index % count;
    while (r < 0) {
        r += count;
    }
    return r;
}

}  // namespace

SettingsOptionSelector::SettingsOptionSelector(std::unique_ptr<ISettingsOption> option, SettingsGroup group,
                                               SettingsVisibilityFlag visibility)
    : Group(group), VisibilityFlag(visibility), option(std::move(option)) {}

int32_t SettingsOptionSelector::ValueCount() const {
    int32_t count = option->ValueCount();
    if (!ValueCountLimit) {
        return std::max(1, count);
    }
    int32_t limit = *ValueCountLimit;
    // A positive limit caps the count; zero or less takes values off the end. With five values, 3
    // and -2 both leave three.
    return limit <= 0 ? std::max(1, count + limit) : std::max(1, std::min(limit, count));
}

void SettingsOptionSelector::ForceLinked() {
    if (linkedOption && linkedOption->ForceUpdate && linkedOption->LinkedOption) {
        linkedOption->ForceUpdate(*this, *linkedOption->LinkedOption);
    }
}

void SettingsOptionSelector::Apply() {
    option->ApplySetting(ValueIndex(), ValueCount());
    ForceLinked();
    NotifyPropertyChanged("Apply");
}

void SettingsOptionSelector::MoveValue(int32_t step) {
    if (linkedOption && linkedOption->CanUpdate && linkedOption->LinkedOption && !linkedOption->CanUpdate(*linkedOption->LinkedOption)) {
        return;
    }
    option->ApplySetting(Wrap(ValueIndex() + step, ValueCount()), ValueCount());
    ForceLinked();
    NotifyPropertyChanged("MoveValue");
}

void SettingsOptionSelector::ApplyLimit(int32_t& index) const { index = Wrap(index, ValueCount()); }

void SettingsOptionSelector::SetValue(int32_t value) {
    option->ApplySetting(value, ValueCount());
    ForceLinked();
    NotifyPropertyChanged("SetValue");
}

void SettingsOptionSelector::ApplyPreset(const std::string& target, const PresetEngine& engine) {
    PresetEntryValue<int32_t> entry;
    auto* named = dynamic_cast<const ISettingsPresetCustomType*>(option.get());
    bool found = named != nullptr ? named->TryGetMergePreset(target, engine, entry) : engine.TryGetValue(target, entry);
    if (!found) {
        return;
    }
    if (entry.FixedIsSet) {
        SetValue(entry.Fixed);
    } else {
        if (entry.DefaultIsSet) {
            DefaultValueOverride = entry.Default;
            // An option still at its own default counts as untouched and follows the new one;
            // another choice is kept.
            if (option->DefaultValueIndex() == option->CurrentValue()) {
                SetValue(entry.Default);
            }
        }
        if (entry.LimitIsSet) {
            // A preset's Limit is the highest index allowed, hence the added 1: 2 allows three
            // values. Negative limits pass unchanged.
            ValueCountLimit = entry.Limit >= 0 ? entry.Limit + 1 : entry.Limit;
            if (entry.Limit < option->ValueCount()) {
                // With five values, Limit 2 and current index 4, this selects 4 % 3 = 1.
                SetValue(Wrap(option->CurrentValue(), ValueCount()));
            }
        }
    }
    if (entry.ShowIsSet) {
        Visbile = entry.Show;
    }
}

}  // namespace Taviq::Kelvor
