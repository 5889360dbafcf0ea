#include "input/InputIcons.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Global.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Taviq::Kelvor::InputIcons {
namespace {

struct Sheet {
    Drawer drawer;
    /// By name and raster scale in hundredths: a screen that resizes draws its icons again at the new scale.
    std::map<std::pair<std::string, int>, std::optional<Engine::Sprite>, std::less<>> drawn;
};
Engine::Global<Sheet> sheet;

}  // namespace

void SetDrawer(Drawer drawer) {
    sheet->drawer = std::move(drawer);
    sheet->drawn.clear();
}

std::optional<Engine::Sprite> Find(std::string_view name, float pixelsPerUnit) {
    if (name.empty() || !sheet->drawer) {
        return std::nullopt;
    }
    // Small scales are raised: a picture drawn below a pixel a unit blurs when the window grows again.
    const int hundredths = std::max(50, static_cast<int>(std::lround(pixelsPerUnit * 100.0f)));
    auto key = std::make_pair(std::string(name), hundredths);
    auto found = sheet->drawn.find(key);
    if (found == sheet->drawn.end()) {
        found = sheet->drawn.emplace(key, sheet->drawer(name, static_cast<float>(hundredths) / 100.0f)).first;
    }
    return found->second;
}

std::optional<Engine::Sprite> FindFor(std::string_view name, const Engine::Component& shownBy, float scale) {
    auto rect = shownBy.Owner().GetComponent<Engine::RectTransform>();
    auto canvas = rect ? rect->GetCanvas() : Engine::Ref<Engine::Canvas>();
    const float raster = canvas ? canvas->RasterScale() : 1.0f;
    // Drawn with as many more pixels as it is shown larger, so it stays as sharp.
    std::optional<Engine::Sprite> icon = Find(name, raster * scale);
    if (icon && scale != 1.0f) {
        icon->pixelsPerUnit /= scale;
    }
    return icon;
}

}  // namespace Taviq::Kelvor::InputIcons
