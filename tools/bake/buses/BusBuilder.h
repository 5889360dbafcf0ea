#pragma once

#include <string>
#include <vector>

#include "buses/BusDescription.h"
#include "kit/Image.h"
#include "kit/Model.h"

namespace Bake {

/// What a bus bake makes: the model and its pictures (file name beside the model, picture): the atlas of dials,
/// displays and badges, the factory livery and the paint mask.
struct BakedBus {
    Model model;
    std::vector<std::pair<std::string, Image>> images;
};

/// Builds a rigid bus from its description: body, glazing, doors, wheels, lamps, mirrors, roof units, interior
/// and cockpit, with baked occlusion and a lower distance level. Node names are listed in docs/authoring.md.
[[nodiscard]] BakedBus BuildBus(const BusDescription& description);

/// A number printed on a round dial: the value it marks, and its text.
struct DialLabel {
    int value = 0;
    std::string text;
};
/// The numbers round a dial that runs from `bottom` to `top`, one at every multiple of `step`, in the order the needle
/// meets them. Below zero, where an electric motor brakes and charges its battery, they keep their sign.
[[nodiscard]] std::vector<DialLabel> DialLabels(int bottom, int top, int step);

/// The node names that the game's bus code looks up; every bus model has them.
[[nodiscard]] std::vector<std::string> RequiredBusNodes(const BusDescription& description);

}  // namespace Bake
