/*
 * Keeps the state of the bus's doors: open, blocked, jammed, and emergency lever on. Doors open
 * and close through SetDoorOpen, which refuses silently, so the toggles read the state again
 * afterwards to learn the outcome. Blocks are counted per door and hold it open until the count is
 * back at zero. A jam is scheduled for the bus as a whole and settles on the next door to close.
 */
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/Bus.h"
#include "vehicle/IBusRoute.h"

namespace Taviq::Kelvor {

bool Bus::IsDoorOpen(int doorIndex) const { return ValidDoor(doorIndex) && doors[static_cast<size_t>(doorIndex)].open; }

bool Bus::IsAnyDoorOpen() const {
    return std::any_of(doors.begin(), doors.end(), [](const BusDoor& door) { return door.open; });
}

bool Bus::IsAnyDoorClosed() const {
    return std::any_of(doors.begin(), doors.end(), [](const BusDoor& door) { return !door.open; });
}

std::vector<int> Bus::GetOpenDoors() const {
    std::vector<int> open;
    for (int i = 0; i < GetDoorCount(); ++i) {
        if (doors[static_cast<size_t>(i)].open) {
            open.push_back(i);
        }
    }
    return open;
}

// Compares squared distances, which order the same way without a root. A tie keeps the lower
// index, a door without an object is measured from the bus's own position, and a bus without doors
// gives -1.
int Bus::GetClosestDoor(const glm::vec3& pos) const {
    int closest = -1;
    float best = 0.0f;
    for (int i = 0; i < GetDoorCount(); ++i) {
        const BusDoor& door = doors[static_cast<size_t>(i)];
        glm::vec3 at = door.door ? door.door->GetTransform().Position() : GetTransform().Position();
        glm::vec3 offset = at - pos;
        float distance = glm::dot(offset, offset);
        if (closest < 0 || distance < best) {
            closest = i;
            best = distance;
        }
    }
    return closest;
}

int Bus::GetRandomDoor() { return random.Range(0, GetDoorCount()); }

// Stored in the bus's space and converted on each call, so the point follows the moving bus. An
// index outside the list makes at() throw.
glm::vec3 Bus::getDoorBottomPos(int doorIndex) const { return GetTransform().TransformPoint(doors.at(Index(doorIndex)).doorBottomCenter); }

glm::vec3 Bus::getDoorOutwardsDir(int doorIndex) const {
    return GetTransform().TransformDirection(doors.at(Index(doorIndex)).doorOutwardsDir);
}

void Bus::SetDoorOpen(bool open, int doorIndex) {
    if (!ValidDoor(doorIndex)) {
        return;
    }
    BusDoor& door = doors[static_cast<size_t>(doorIndex)];
    if (!open && door.blockedRequests > 0) {
        return;
    }
    if (open) {
        glm::vec3 velocity = GetVelocity();
        // Squared speed against 1: at speed 1 the door still opens, at 2 the value is 4 and the
        // request is dropped.
        if (glm::dot(velocity, velocity) > 1.0f) {
            return;
        }
    }
    // Written before the event, so listeners and the check for the last open door below see the
    // new state.
    door.open = open;
    OnDoorStateChanged.Raise(doorIndex, open);
    if (open) {
        SetBusstopSignal(false);
        ServeBusStop();
        return;
    }
    // Used up by the first door that closes: when three doors close in a row, only the first one
    // jams.
    if (doorJamScheduled) {
        door.jammed = true;
        doorJamScheduled = false;
    }
    // Serving pauses only with the last door: with doors 0 and 2 open, closing 0 changes nothing
    // here.
    if (!IsAnyDoorOpen() && currentRoute && currentRoute->IsServingStop()) {
        currentRoute->PauseServingStop();
    }
}

bool Bus::ToggleDoor(int doorIndex) {
    if (!ValidDoor(doorIndex)) {
        return false;
    }
    const bool closing = IsDoorOpen(doorIndex);
    SetDoorOpen(!closing, doorIndex);
    // Only a refused closing raises the event; an opening refused for speed shows in the return
    // value alone.
    if (closing && IsDoorOpen(doorIndex)) {
        OnDoorCloseRefused.Raise(doorIndex);
    }
    return IsDoorOpen(doorIndex) != closing;
}

// A single open door makes the press a closing one for all. Opening succeeds if at least one door
// opened, closing only if none stayed open.
bool Bus::ToggleAllDoors() {
    if (!IsAnyDoorOpen()) {
        SetAllDoorsOpen(true);
        return IsAnyDoorOpen();
    }
    SetAllDoorsOpen(false);
    // One answer for the press, however many doors stayed open.
    for (int i = 0; i < GetDoorCount(); ++i) {
        if (IsDoorOpen(i)) {
            OnDoorCloseRefused.Raise(i);
            return false;
        }
    }
    return true;
}

void Bus::SetAllDoorsOpen(bool open) {
    for (int i = 0; i < GetDoorCount(); ++i) {
        SetDoorOpen(open, i);
    }
}

void Bus::CloseAllDoors() {
    for (int i = 0; i < GetDoorCount(); ++i) {
        const BusDoor& door = doors[static_cast<size_t>(i)];
        // Skips doors that are already closed, so they raise no further state event, unlike
        // SetAllDoorsOpen(false).
        if (door.open && door.blockedRequests <= 0) {
            SetDoorOpen(false, i);
        }
    }
}

// Each call adds a request, so two passengers in one door need two unblocks. A scheduled jam
// stays, unlike in setDoorBlocked.
void Bus::PassengerBlocksDoor(const void* /*passenger*/, int doorIndex) { ++doors.at(Index(doorIndex)).blockedRequests; }

void Bus::setDoorBlocked(int index) {
    if (ValidDoor(index)) {
        ++doors[static_cast<size_t>(index)].blockedRequests;
        // Drops a pending jam, in line with scheduleDoorJam, which sets none while a door is
        // blocked.
        doorJamScheduled = false;
    }
}

void Bus::SetAllDoorsBlocked() {
    for (BusDoor& door : doors) {
        ++door.blockedRequests;
    }
    doorJamScheduled = false;
}

void Bus::UnblockDoor(int index) {
    BusDoor& door = doors.at(Index(index));
    // Below zero, a later block would only bring the count back to 0 and the door could close.
    if (door.blockedRequests > 0) {
        --door.blockedRequests;
    }
}

// Takes one request off each door, so a count of 3 becomes 2 and still blocks;
// ForceUnblockAllDoors clears the count outright.
void Bus::UnblockAllDoors() {
    for (BusDoor& door : doors) {
        if (door.blockedRequests > 0) {
            --door.blockedRequests;
        }
    }
}

void Bus::ForceUnblockAllDoors() {
    for (BusDoor& door : doors) {
        door.blockedRequests = 0;
    }
}

bool Bus::areAnyDoorsBlocked() const {
    return std::any_of(doors.begin(), doors.end(), [](const BusDoor& door) { return door.blockedRequests > 0; });
}

void Bus::scheduleDoorJam() {
    if (!areAnyDoorsJammed() && !areAnyDoorsBlocked()) {
        doorJamScheduled = true;
    }
}

bool Bus::areAnyDoorsJammed() const {
    return std::any_of(doors.begin(), doors.end(), [](const BusDoor& door) { return door.jammed; });
}

void Bus::setDoorUnjammed(int doorIndex) {
    // The lever has to be on first; without it the call does nothing. Switching the lever off
    // again does not bring the jam back.
    if (ValidDoor(doorIndex) && doors[static_cast<size_t>(doorIndex)].emergencyLeverOn) {
        doors[static_cast<size_t>(doorIndex)].jammed = false;
    }
}

void Bus::setDoorEmergencyLeverOn(bool on, int doorIndex) {
    if (ValidDoor(doorIndex)) {
        doors[static_cast<size_t>(doorIndex)].emergencyLeverOn = on;
    }
}

int Bus::getFirstEmergencyOnDoor() const {
    for (int i = 0; i < GetDoorCount(); ++i) {
        if (doors[static_cast<size_t>(i)].emergencyLeverOn) {
            return i;
        }
    }
    return -1;
}

// A door's index is its place in the order of registration. Its outward direction is the bus's
// right side, kept in the bus's space for getDoorOutwardsDir to turn back into the world's.
void Bus::registerDoor(const Engine::Ref<Engine::Object>& door) {
    BusDoor record;
    record.door = door;
    record.doorOutwardsDir = GetTransform().InverseTransformDirection(GetTransform().Right());
    doors.push_back(std::move(record));
}

void Bus::clearDoorsList() {
    Engine::Log::Info("Clearing {} doors", doors.size());
    // Indices handed out earlier are void after this, and blocks, jams and levers go with the
    // records.
    doors.clear();
}

}  // namespace Taviq::Kelvor
