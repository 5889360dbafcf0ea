#pragma once

#include <cstdint>
#include <string>

#include "career/GameProgressionTracker.h"
#include "persistence/JsonCodec.h"

namespace Taviq::Kelvor {

/// A condition on one value of the progress table, as the catalogues write it.
struct ObjectiveData {
    TrackType Type = TrackType::RouteDriven;
    std::string Param;  ///< the parameter text of the tracker key
    TrackMode Mode = TrackMode::Increment;
    int64_t TargetValue = 0;

    /// "objective_{type}_{mode}"; the texts add "_title" and "_description".
    [[nodiscard]] std::string TextKey() const;
};

/// The save form of a live objective.
struct SerializedObjective {
    Taviq::Kelvor::TrackType TrackType = Taviq::Kelvor::TrackType::RouteDriven;
    std::string Param;
    Taviq::Kelvor::TrackMode TrackMode = Taviq::Kelvor::TrackMode::Increment;
    int64_t TargetValue = 0;
    int64_t StartValue = 0;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField("TrackType", &SerializedObjective::TrackType), JsonField("Param", &SerializedObjective::Param),
                          JsonField("TrackMode", &SerializedObjective::TrackMode),
                          JsonField("TargetValue", &SerializedObjective::TargetValue),
                          JsonField("StartValue", &SerializedObjective::StartValue)};
    }
};

/// An objective that is being counted: Increment objectives count from `startValue` on.
class ActiveObjective {
public:
    ActiveObjective(ObjectiveData objective, int64_t startValue) : objective(std::move(objective)), startValue(startValue) {}
    /// Counts from the tracker's present value.
    [[nodiscard]] static ActiveObjective CountFromNow(ObjectiveData objective, const GameProgressionTracker& tracker);
    [[nodiscard]] static ActiveObjective FromSerialized(const SerializedObjective& saved);

    bool CheckCompletion(const GameProgressionTracker& tracker);
    /// What still has to be reported, with the objective's own key and mode, to complete it.
    [[nodiscard]] int64_t GetRequiredTrackingValue(const GameProgressionTracker& tracker) const;
    [[nodiscard]] SerializedObjective GetSerialized() const;

    [[nodiscard]] const ObjectiveData& Data() const { return objective; }
    [[nodiscard]] int64_t StartValue() const { return startValue; }
    [[nodiscard]] int32_t ProgressValue() const { return static_cast<int32_t>(currentValue); }
    [[nodiscard]] int32_t ProgressTargetValue() const { return static_cast<int32_t>(objective.TargetValue); }

private:
    ObjectiveData objective;
    int64_t startValue = 0;
    int64_t currentValue = 0;
};

}  // namespace Taviq::Kelvor
