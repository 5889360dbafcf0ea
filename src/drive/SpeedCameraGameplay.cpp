/*
 * Matches the bus's road position against the stretches watched by speed cameras, then flashes the
 * bus or rewards it. Cameras collect their segments in Awake and register in OnEnable, which files
 * them by road id, so a frame looks only at cameras on the bus's road. Update works out road,
 * position and speed and hands them to Check. Check compares the cameras passed now with those of
 * the previous call to tell which ones the bus has left. A camera's id indexes its slot, its flash
 * time and its flash mark alike.
 */
#include "drive/SpeedCameraGameplay.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/ApplicationManager.h"
#include "drive/DrivingNotificationGameplay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"
#include "roadnet/RoadPosition.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

namespace {

Engine::InstanceSlot<SpeedCameraGameplay> current;

}  // namespace

// ---- Segment ----

void SpeedCameraSegment::Validate() {
    // IsInSegment compares against a road parameter from 0 to 1, so the ends are held to that
    // range.
    startT = std::clamp(startT, 0.0f, 1.0f);
    endT = std::clamp(endT, 0.0f, 1.0f);
    // Found where the segment is made, before its camera registers it, unless the placement named it.
    if (roadId >= 0) {
        return;
    }
    try {
        roadId = PathfindingHelper::GetClosestRoadIndex(ERINetwork::Instance(), GetTransform().Position()).roadId;
    } catch (const std::exception&) {
        roadId = -1;  // no network, or no road near: the segment never matches
    }
}

void SpeedCameraSegment::Awake() { targetSpeedCamera = Owner().GetComponentInParent<SpeedCamera>(); }

// ---- Camera ----

void SpeedCamera::Awake() { segments = Owner().GetComponentsInChildren<SpeedCameraSegment>(true); }

void SpeedCamera::OnEnable() {
    // Without a running speed check the camera keeps id -1 and is not registered.
    if (auto gameplay = SpeedCameraGameplay::Instance()) {
        id = gameplay->RegisterCamera(*this);
    }
}

void SpeedCamera::OnDisable() {
    if (auto gameplay = SpeedCameraGameplay::Instance()) {
        gameplay->UnregisterCamera(*this);
    }
    // Reset after unregistering, so that a camera still held in the previous frame's list is
    // passed over by ExitCamera while it is disabled.
    id = -1;
}

void SpeedCamera::Flash() {
    if (flashEffect) {
        flashEffect->Emit(1);
    }
}

// ---- Gameplay ----

Engine::Ref<SpeedCameraGameplay> SpeedCameraGameplay::Instance() { return current.Get(); }

void SpeedCameraGameplay::Awake() { current.Register(*this); }

void SpeedCameraGameplay::OnDestroy() { current.Unregister(*this); }

void SpeedCameraGameplay::InitDependencies(ApplicationManager& applicationManager) {
    if (auto* found = applicationManager.Get<DrivingNotificationGameplay>()) {
        notifications = *found;
    }
}

void SpeedCameraGameplay::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute>) {
    if (gameplayEvent == GameplayEvent::BusSpawn) {
        SetBus(std::move(bus));
    }
}

void SpeedCameraGameplay::SetBus(Engine::Ref<Bus> bus) {
    targetBus = std::move(bus);
    // The provider follows one bus's transform, so it is rebuilt with each bus. Without a bus it
    // is null and Update does nothing.
    busProvider = targetBus ? std::make_unique<RoadPositionProviderTransform>(targetBus->GetTransform(), false) : nullptr;
}

int SpeedCameraGameplay::RegisterCamera(SpeedCamera& camera) {
    // Takes the first free slot, so ids are reused: with 0, 1 and 2 given out and 1 freed, the
    // next camera gets 1 and the one after it 3. The three arrays grow together, as one id indexes
    // them all.
    auto free = std::ranges::find_if(speedCameras, [](const Engine::Ref<SpeedCamera>& slot) { return !slot; });
    const int id = static_cast<int>(free - speedCameras.begin());
    if (free == speedCameras.end()) {
        speedCameras.emplace_back();
        triggered.push_back(false);
        triggerTimes.push_back(0);
    }
    speedCameras[static_cast<size_t>(id)] = camera;
    // Lets a new camera flash at once: with a cooldown of 30 the stored time is -30, so at game
    // time 0.1 the difference is 30.1 and passes the test in TriggerCamera.
    triggerTimes[static_cast<size_t>(id)] = -perCameraCooldown;
    triggered[static_cast<size_t>(id)] = false;
    for (const auto& segment : camera.Segments()) {
        if (!segment) {
            continue;
        }
        auto& listed = mapRoadIdToCameras[segment->RoadId()];
        // A camera with several segments on one road is listed there once, or Check would go
        // through it twice.
        if (std::ranges::find(listed, Engine::Ref<SpeedCamera>(camera)) == listed.end()) {
            listed.emplace_back(camera);
        }
    }
    return id;
}

void SpeedCameraGameplay::UnregisterCamera(SpeedCamera& camera) {
    const Engine::Ref<SpeedCamera> gone(camera);
    for (auto& slot : speedCameras) {
        if (slot == gone) {
            // The slot is emptied, not erased, because erasing would shift the ids of the cameras
            // behind it.
            slot = nullptr;
        }
    }
    for (const auto& segment : camera.Segments()) {
        if (segment) {
            if (auto found = mapRoadIdToCameras.find(segment->RoadId()); found != mapRoadIdToCameras.end()) {
                std::erase(found->second, gone);
            }
        }
    }
}

void SpeedCameraGameplay::Update() {
    if (!targetBus || !busProvider) {
        return;
    }
    const ERINetwork* network = nullptr;
    try {
        network = &ERINetwork::Instance();
    } catch (const std::exception&) {
        return;
    }
    const auto position = busProvider->GetRoadPosition(*network);
    if (!position) {
        return;
    }
    const ERIRoadLaneReference& lane = position->RoadLaneReference;
    // Segments are given in road parameters, so the position along the lane has to be converted
    // first.
    const float roadT = ERINetwork::LaneTToRoadT(lane.side, position->LaneT);
    // From m/s to km/h: 15 m/s is 54 km/h.
    const float speedKPH = glm::length(targetBus->GetVelocity()) * 3.6f;
    Check(lane.roadId, roadT, speedKPH, network->GetRoad(lane.roadId).speedLimitKPH);
}

void SpeedCameraGameplay::Check(int roadId, float roadT, float speedKPH, int speedLimitKPH) {
    currCameras.clear();
    if (auto listed = mapRoadIdToCameras.find(roadId); listed != mapRoadIdToCameras.end()) {
        // A copy: a flash's handlers may switch cameras off, which edits the list.
        const auto cameras = listed->second;
        for (const auto& camera : cameras) {
            if (!camera) {
                continue;
            }
            for (const auto& segment : camera->Segments()) {
                if (!segment || !segment->IsInSegment(roadId, roadT)) {
                    continue;
                }
                // Strictly above: with a limit of 50 and a margin of 3, a bus at 53 is not
                // flashed, but one at 53.1 is.
                if (speedKPH > static_cast<float>(speedLimitKPH + speedingMarginKPH)) {
                    TriggerCamera(*camera);
                }
                // Several segments of one camera count as one presence; the camera is left only
                // when none of them holds the bus.
                if (std::ranges::find(currCameras, camera) == currCameras.end()) {
                    currCameras.push_back(camera);
                }
            }
        }
    }
    // What remains in the previous list are the cameras just left: with A and B before and only B
    // now, A is left. On a road without cameras the current list is empty, so all the previous
    // ones are left.
    for (const auto& camera : currCameras) {
        std::erase(previousCameras, camera);
    }
    for (const auto& left : previousCameras) {
        ExitCamera(left);
    }
    std::swap(previousCameras, currCameras);
}

void SpeedCameraGameplay::TriggerCamera(SpeedCamera& camera) {
    const int id = camera.Id();
    if (id < 0 || static_cast<size_t>(id) >= speedCameras.size()) {
        return;
    }
    const double now = Engine::Time::GameTime();
    // Check calls this in every frame of speeding, and the cooldown turns that into single
    // flashes. After a flash at 100 s, 130 s is still blocked and anything later is not.
    if (now - triggerTimes[static_cast<size_t>(id)] <= perCameraCooldown) {
        return;
    }
    if (notifications) {
        // A negative severity makes this a fault; ExitCamera sends a positive one for a merit.
        notifications->AddGenericNotification(DrivingNotificationsType::Speeding, -1.0f, Engine::Ref<Engine::Trackable>(camera));
    }
    if (!SpeedCameraSound.empty() && Engine::AudioSystem::HasCurrent()) {
        Engine::AudioSystem::Current().PlayOneShot(SpeedCameraSound);
    }
    camera.Flash();
    SpeedingEvent.Raise(camera, true);
    // The id was read before the handlers ran and the arrays never shrink, so these writes stay in
    // range even if a handler switched the camera off.
    triggerTimes[static_cast<size_t>(id)] = now;
    triggered[static_cast<size_t>(id)] = true;
}

void SpeedCameraGameplay::ExitCamera(const Engine::Ref<SpeedCamera>& camera) {
    if (!camera || camera->Id() < 0 || static_cast<size_t>(camera->Id()) >= speedCameras.size()) {
        return;
    }
    const auto id = static_cast<size_t>(camera->Id());
    // The mark tells whether this camera flashed since the bus last left it. It is cleared below,
    // so the next pass is judged afresh.
    if (!triggered[id]) {
        if (notifications) {
            notifications->AddGenericNotification(DrivingNotificationsType::Speeding, 1.0f, Engine::Ref<Engine::Trackable>(*camera));
        }
        SpeedingEvent.Raise(*camera, false);
    }
    triggered[id] = false;
}

}  // namespace Taviq::Kelvor
