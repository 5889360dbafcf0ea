/*
 * Places a bus for show, with its driving parts switched off, and clears away the one before.
 * Spawning waits twice, for the catalogue and for the new instance, and another request or a
 * clean-up can come in between; a shared counter tells a resumed spawn whether it is still the
 * newest. The instance is prepared under an inactive holder and leaves it once it is switched off
 * and painted.
 */
#include "vehicle/BusSpawnUtils.h"

#include <cstdint>

#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Maths.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "vehicle/Bus.h"
#include "vehicle/BusCustomizationHookup.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleStandardInput.h"

namespace Taviq::Kelvor::BusSpawnUtils {

namespace {

struct PreviewRequests {
    uint64_t latest = 0;  // the number of the newest request; a clean-up also moves it on
};

Engine::Global<PreviewRequests> requests;

/// Removes the buses that stand in the scenes, leaving the requests alone.
void RemoveShownBuses() {
    for (const auto& bus : Engine::World::Current().FindComponents<Bus>(true)) {
        if (bus && !bus->Owner().IsBeingDestroyed()) {
            // The instance is taken to be the bus's direct parent, or the bus's own object when it
            // has none. ShownPreviewBus uses the same rule, so the two must be changed together.
            Engine::Object* root = bus->Owner().ParentPointer();
            Engine::Assets::ReleaseInstance(root ? *root : bus->Owner());
        }
    }
}

void SwitchOff(Engine::Object& instance) {
    for (const auto& bus : instance.GetComponentsInChildren<Bus>(true)) {
        bus->SetEnabled(false);
    }
    for (const auto& input : instance.GetComponentsInChildren<VehicleStandardInput>(true)) {
        input->SetEnabled(false);
    }
    for (const auto& controller : instance.GetComponentsInChildren<VehicleController>(true)) {
        controller->SetEnabled(false);
    }
    // The bus's own input and sound components switch themselves off with the bus; see their headers.
}

void Release(Engine::Ref<Engine::Object>& instance, Engine::Ref<Engine::Object>& holder) {
    if (instance) {
        Engine::Assets::ReleaseInstance(*instance);
    }
    if (holder) {
        holder->Destroy();
    }
}

}  // namespace

Engine::Ref<Engine::Object> ShownPreviewBus() {
    for (const auto& bus : Engine::World::Current().FindComponents<Bus>(true)) {
        if (bus && !bus->Owner().IsBeingDestroyed()) {
            Engine::Object* root = bus->Owner().ParentPointer();
            return Engine::Ref<Engine::Object>(root ? *root : bus->Owner());
        }
    }
    return {};
}

void CleanupPreviewBuses() {
    // Puts a waiting spawn out of date: if request 3 is waiting, the counter goes to 4, and on
    // resuming the spawn finds that 3 is not 4 and gives up, so it shows no bus after the
    // clean-up.
    ++requests->latest;
    RemoveShownBuses();
}

void ApplyLayer(Engine::Object& root, int layer) { root.SetLayerRecursively(layer); }

// The arguments come by value because the coroutine still uses them after its waits, when the
// caller's own objects may be gone.
Engine::Task<> SpawnPreviewBus(BusID newBus, glm::vec3 pos, glm::vec3 forward, bool useGrageSpawnFromBus,
                               BusCustomization busCustomization) {
    RemoveShownBuses();
    const uint64_t number = ++requests->latest;
    Engine::AssetHandle<BusDatabase> catalogue = Engine::Assets::Load<BusDatabase>(BusDatabase::Address);
    co_await catalogue;
    if (number != requests->latest) {
        co_return;  // overtaken before anything was made
    }
    RemoveShownBuses();  // one placed by another request meanwhile
    if (!catalogue.Succeeded()) {
        co_return;
    }
    const BusData* data = catalogue.Result().GetBusData(newBus);
    if (!data) {
        co_return;
    }
    Engine::Object& holderObject = Engine::World::Current().PersistentScene().CreateObject("temp");
    holderObject.SetActive(false);
    Engine::Ref<Engine::Object> holder = holderObject;
    Engine::AssetHandle<Engine::Object> instancing = Engine::Assets::Instantiate(data->assetReference, holderObject);
    co_await instancing;
    Engine::Ref<Engine::Object> instance = instancing.Result();
    Engine::Ref<Bus> bus = instance ? instance->GetComponentInChildren<Bus>(true) : Engine::Ref<Bus>();
    // The last point at which a spawn can find itself overtaken, as no wait follows. An overtaken
    // or failed spawn releases what it made, the holder included.
    if (number != requests->latest || !instance || !bus || !holder) {
        Release(instance, holder);
        co_return;
    }
    SwitchOff(*instance);
    for (const auto& paint : instance->GetComponentsInChildren<BusCustomizationHookup>(true)) {
        paint->ApplyBusCustomization(busCustomization);
    }
    // Taken out of the holder before that is destroyed, so the bus doesn't go with it, and after
    // SwitchOff, so its driving parts are already off when it becomes active.
    instance->SetParent(nullptr, false);
    instance->SetActive(true);
    holder->Destroy();
    glm::vec3 at = pos;
    glm::vec3 heading = forward;
    if (useGrageSpawnFromBus) {
        at = bus->garageSpawnPosition;
        heading = Engine::Maths::Euler(bus->garageSpawnRotation) * glm::vec3(0.0f, 0.0f, 1.0f);
    }
    bus->SetPosition(at, heading, true, false);
}

Engine::Task<> SpawnPreviewBus(BusID newBus, const Engine::Transform& spawnPoint, bool useGrageSpawnFromBus,
                               BusCustomization busCustomization) {
    // The position and heading are read at the call, so the spawn point need not outlive it.
    return SpawnPreviewBus(newBus, spawnPoint.Position(), spawnPoint.Forward(), useGrageSpawnFromBus, std::move(busCustomization));
}

}  // namespace Taviq::Kelvor::BusSpawnUtils
