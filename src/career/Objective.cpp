/*
 * Ties an objective to a value in the progress table. The tracker is read afresh for each check,
 * so a live objective keeps only its start value and the last progress it computed, and the save
 * form carries just the former.
 */
#include "career/Objective.h"

#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {

std::string ObjectiveData::TextKey() const { return fmt::format("objective_{}_{}", EnumText(Type), EnumText(Mode)); }

ActiveObjective ActiveObjective::CountFromNow(ObjectiveData objective, const GameProgressionTracker& tracker) {
    int64_t start = tracker.GetValueRaw(objective.Type, objective.Mode, objective.Param);
    return ActiveObjective(std::move(objective), start);
}

ActiveObjective ActiveObjective::FromSerialized(const SerializedObjective& saved) {
    return ActiveObjective({saved.TrackType, saved.Param, saved.TrackMode, saved.TargetValue}, saved.StartValue);
}

bool ActiveObjective::CheckCompletion(const GameProgressionTracker& tracker) {
    auto stored = tracker.GetValue(objective.Type, objective.Mode, objective.Param);
    int64_t value = stored.value_or(0);
    switch (objective.Mode) {
        case TrackMode::Increment:
            // Only growth since the start counts: with start 40, target 5 and a tracked 43,
            // progress is 3 and the objective stays open.
            currentValue = value - startValue;
            return currentValue >= objective.TargetValue;
        case TrackMode::Highest:
        case TrackMode::Latest:
            currentValue = value;
            return value >= objective.TargetValue;
        case TrackMode::Lowest:
            currentValue = value;
            // A value never recorded reads as 0, which would meet any non-negative target, so a
            // stored one is required.
            return stored && value <= objective.TargetValue;
    }
    currentValue = 1;
    return true;
}

int64_t ActiveObjective::GetRequiredTrackingValue(const GameProgressionTracker& tracker) const {
    if (objective.Mode == TrackMode::Increment) {
        // With target 5, start 40 and a tracked 43, 5 + 40 - 43 leaves 2 to report.
        return objective.TargetValue + startValue - tracker.GetValueRaw(objective.Type, TrackMode::Increment, objective.Param);
    }
    return objective.TargetValue;
}

SerializedObjective ActiveObjective::GetSerialized() const {
    return {objective.Type, objective.Param, objective.Mode, objective.TargetValue, startValue};
}

}  // namespace Taviq::Kelvor
