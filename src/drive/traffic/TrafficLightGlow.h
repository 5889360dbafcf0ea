#pragma once

#include "engine/scene/Component.h"

namespace Pellacor::Flowmere {

/// Keeps a traffic light's lamp readable from afar: from a camera in front of it (along the object's forward) the
/// object keeps its size on the picture, from `minScale` close by to `maxScale` far off, so the lamp's glow covers
/// about as much of the picture at 80 m as at `fullSizeDistance`. Put it on a lamp's halo, which grows about its own
/// middle and shrinks into the lens close by, where the lens itself is plain to see.
class TrafficLightGlow : public Engine::Component {
public:
    float fullSizeDistance = 30;  ///< m at which the halo has its own size
    float minScale = 0.45f;       ///< the smallest it shrinks
    float maxScale = 2.5f;        ///< the largest it grows

    /// The scale for a camera that far away (m).
    [[nodiscard]] float ScaleAt(float distance) const;
    void LateUpdate() override;

private:
    float applied = 1;
};

}  // namespace Pellacor::Flowmere
