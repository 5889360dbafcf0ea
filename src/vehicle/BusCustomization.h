#pragma once

#include <string>

#include "persistence/SerializableTypes.h"

namespace Taviq::Kelvor {

/// How a bus is painted: the manufacturer's paint, or the two colours of the company.
struct BusCustomization {
    std::string Name;
    bool OverrideCompanySkin = false;
    int SkinId = 0;
    bool OverrideColor = false;
    SerializableColor PrimaryColor;
    SerializableColor SecondaryColor;
};

}  // namespace Taviq::Kelvor
