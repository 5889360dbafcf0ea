#pragma once

#include "engine/scene/Component.h"

namespace Pellacor::Flowmere {

/// Keeps a traffic light's lamps readable from afar: beyond `fullSizeDistance` from a camera in front of them (along
/// the object's forward) the object grows with the distance, so a lit lamp covers about as much of the picture at
/// 80 m as at 25 m. Put it on the lamps' centre, so that they grow about it.
class TrafficLightGlow : public Engine::Component {
public:
    float fullSizeDistance = 25;  ///< m within which the lamps keep their own size
    float maxScale = 4;           ///< the largest they grow

    /// The scale for a camera that far away (m).
    [[nodiscard]] float ScaleAt(float distance) const;
    void LateUpdate() override;

private:
    float applied = 1;
};

}  // namespace Pellacor::Flowmere
