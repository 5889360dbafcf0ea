#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// Where the settings of the traffic log viewer are kept: a developer replays a recorded traffic log frame by frame
/// or as a film, following one car. The viewer itself is a tool outside the game; in play the holder removes
/// itself unless `overrideDestroy` keeps it.
class AITrafficLogDebug : public Engine::Component {
public:
    bool overrideDestroy = true;
    std::string currentLogPath;
    /// The recorded frames of the log, as read by the viewer; the game records none.
    std::vector<std::string> buffer;
    int32_t selectedFrame = -1;
    bool autoplay = false;
    int32_t autoplayStart = 0;  ///< frame
    int32_t autoplayEnd = 0;    ///< frame
    float playbackSpeed = 1.0f;
    float autoplayTime = 0.0f;            ///< s
    float autoplayStartFrameTime = 0.0f;  ///< s
    int32_t carToFollow = -1;

protected:
    void OnEnable() override;
};

/// Marks the drive-event object of a debug scene; it has no behaviour of its own.
class DebugDriveEventHandler : public Engine::Component {};

}  // namespace Taviq::Kelvor
