#pragma once

#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

namespace MapLayers {
/// Glyph raster px for one unit of a map canvas scaled by `scale` under an orthographic camera of size `zoom` (m):
/// the screen px that one unit covers, in steps of an eighth, so that letters are drawn at the size they show and a
/// zoom does not rasterise every size on its way.
[[nodiscard]] float CrispPixelsPerUnit(float scale, float zoom);
}  // namespace MapLayers

/// Keeps a label of the map (a world canvas) the same size on screen at every zoom of the main camera, with its
/// letters rasterised at that size. Its scale runs from `minScale` at zoom 0 to `maxScale` at `camMaxZoom`, as the
/// stop icons' does.
class MapZoomScale : public Engine::Component {
public:
    float minScale = 0.05f;
    float maxScale = 1.4f;
    float camMaxZoom = 600.0f;  ///< m

    void LateUpdate() override;

private:
    float shownZoom = -1.0f;
};

}  // namespace Taviq::Kelvor
