/*
 * Keeps the player's camera choices in one process-wide record, which the option objects write
 * through `ApplySetting` and which other code reads through static getters without holding an
 * option object.
 */
#include "vehicle/CameraOptions.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Global.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {

namespace {

struct CameraSettings {
    int yOffset = 4;
    bool invertY = false;
    TaviqVehicleCameraMode mode = TaviqVehicleCameraMode::ThirdPerson;
};

Engine::Global<CameraSettings> settings;

}  // namespace

// Constructing the option resets the shared height to 4, so a stored value has to be applied
// afterwards.
CameraYOffsetOption::CameraYOffsetOption() {
    settings->yOffset = 4;
    DefaultValueIndex = 4;
}

int CameraYOffsetOption::GlobalValue() { return settings->yOffset; }

std::string CameraYOffsetOption::Value() const {
    return Engine::TextFormat::Percent(static_cast<double>(GlobalValue()) / StepCount, 0, Engine::Localization::SelectedLocale());
}

void CameraYOffsetOption::ApplySetting(int index, int limit) {
    // A limit is a count: 5 allows 0 to 4, while zero or less allows 0 to 10.
    int top = limit > 0 ? limit - 1 : StepCount;
    settings->yOffset = std::clamp(index, 0, top);
}

bool InvertYAxisOption::InvertYEnabled() { return settings->invertY; }

void InvertYAxisOption::ApplySetting(int value, int /*limit*/) {
    index = value;
    settings->invertY = value != 0;
}

TaviqVehicleCameraMode DefaultCameraModeOption::Mode() { return settings->mode; }

std::string DefaultCameraModeOption::Value() const { return fmt::format("ui_cameraMode_{}", EnumText(Mode())); }

void DefaultCameraModeOption::ApplySetting(int index, int /*limit*/) {
    // The check stands before the array read: 1 selects first person, but 2 would read past the
    // two modes and becomes 0.
    if (index < 0 || index >= ValueCount()) {
        index = DefaultValueIndex();
    }
    CurrentValue = index;
    settings->mode = availableModes[static_cast<size_t>(index)];
}

}  // namespace Taviq::Kelvor
