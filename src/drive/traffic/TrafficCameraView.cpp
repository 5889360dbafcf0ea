/*
 * Caches the main camera's position and frustum in one global record stamped with the frame
 * number.
 */
#include "drive/traffic/TrafficCameraView.h"

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace Pellacor::Flowmere {

namespace {

struct SeenThisFrame {
    int64_t frame = -1;
    std::optional<TrafficCameraView> view;
};
Engine::Global<SeenThisFrame> seen;

}  // namespace

const std::optional<TrafficCameraView>& MainCameraThisFrame() {
    SeenThisFrame& now = *seen;
    // A missing camera is cached too: one that appears after the first call of a frame is seen
    // from the next frame.
    if (now.frame != Engine::Time::Frame()) {
        now.frame = Engine::Time::Frame();
        auto camera = Engine::Camera::Main();
        now.view = camera ? std::optional<TrafficCameraView>({camera->GetTransform().Position(), camera->ViewFrustum()}) : std::nullopt;
    }
    return now.view;
}

}  // namespace Pellacor::Flowmere
