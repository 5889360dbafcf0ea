#pragma once

#include "engine/scene/Component.h"

namespace Taviq::Kelvor::DriveEventHandlers {

/// Keeps an incident's marker turned to the camera, bobbing gently over what it points out, and pops it in when
/// it appears.
class DriveEventMarker : public Engine::Component {
public:
    float bobHeight = 0.12f;   ///< m up and down
    float bobPeriod = 1.4f;    ///< s
    float popSeconds = 0.25f;  ///< s to grow to full size
    float scale = 1.0f;        ///< of the object's size at full size

    void LateUpdate() override;

protected:
    void OnEnable() override;

private:
    float shownFor = 0.0f;  ///< s of real time
};

}  // namespace Taviq::Kelvor::DriveEventHandlers
