/*
 * Plays one sound for a traffic car and feeds it the car's speed at each update; a second
 * component subscribes to the horn message. When Start gets no valid instance, Update and
 * OnDestroy have no sound to drive and skip it.
 */
#include "drive/traffic/NPVAudio.h"

#include "drive/traffic/AITrafficController.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

void NPVAudio::Start() {
    if (!car) {
        car = Owner().GetComponent<Pellacor::Flowmere::AITrafficCar>();
    }
    if (!Engine::AudioSystem::HasCurrent() || NPVEvent.empty()) {
        return;
    }
    instance = Engine::AudioSystem::Current().CreateInstance(NPVEvent);
    if (!instance.IsValid()) {
        return;  // the audio system has named the missing event
    }
    instance.AttachTo(Owner());
    speedParameter = instance.FindParameter("NPVSpeed");
    instance.Start();
}

void NPVAudio::Update() {
    if (!instance.IsValid() || !car) {
        return;
    }
    currentSpeed = car->CurrentSpeed();
    if (speedParameter) {
        instance.SetParameter(*speedParameter, currentSpeed);
    }
}

void NPVAudio::OnDestroy() {
    if (instance.IsValid()) {
        instance.Stop(false);
        instance.Release();
    }
    instance = {};
}

void BusHornReceiverAITrafficCar::Awake() {
    if (!aiTrafficCar) {
        aiTrafficCar = Owner().GetComponentInParent<Pellacor::Flowmere::AITrafficCar>();
    }
    OnMessage("BusHornOn", [this](const std::any& distance) {
        // The pointer form of any_cast gives null for another type instead of throwing, so a
        // distance sent as an int or double is ignored.
        if (const float* metres = std::any_cast<float>(&distance)) {
            BusHornOn(*metres);
        }
    });
}

}  // namespace Taviq::Kelvor
