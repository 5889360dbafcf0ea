#include "drive/passengers/PassengerManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "vehicle/Bus.h"
#include "vehicle/IBusRoute.h"

namespace Taviq::Kelvor {

std::optional<SeatTransform> PassengerSeatManager::GetRandomAvailableSeat() {
    std::vector<SeatTransform*> free;
    for (auto& seat : Seats) {
        if (!seat.used) {
            free.push_back(&seat);
        }
    }
    if (free.empty()) {
        return std::nullopt;
    }
    SeatTransform* chosen = free[static_cast<size_t>(GameRandom().Below(static_cast<int>(free.size())))];
    chosen->used = true;
    return *chosen;
}

void PassengerSeatManager::SetSeatUnused(int seatID) {
    for (auto& seat : Seats) {
        if (seat.SeatID == seatID) {
            seat.used = false;
        }
    }
}

void PassengerManager::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute>) {
    if (gameplayEvent == GameplayEvent::Reset || gameplayEvent == GameplayEvent::Clear) {
        Clear();
    } else if (gameplayEvent == GameplayEvent::BusSpawn) {
        SetBus(bus);
    }
}

void PassengerManager::SetBus(Engine::Ref<Bus> bus) {
    currentBus = std::move(bus);
    seatManager = currentBus ? currentBus->Owner().GetComponentInChildren<PassengerSeatManager>(true) : Engine::Ref<PassengerSeatManager>();
    auto seated = std::move(passengersInBus);
    passengersInBus.clear();
    for (auto& [seat, passenger] : seated) {
        if (passenger) {
            (void)SitPassengerInsideBus(*passenger);
        }
    }
}

void PassengerManager::Clear() {
    for (auto& [stop, waiting] : passengersAtBusstops) {
        for (auto& passenger : waiting) {
            if (passenger) {
                passenger->Owner().Destroy();
            }
        }
    }
    for (auto& [seat, passenger] : passengersInBus) {
        if (passenger) {
            passenger->Owner().Destroy();
        }
    }
    for (auto& entry : pending) {
        if (entry.passenger) {
            entry.passenger->Owner().Destroy();
        }
    }
    if (seatManager) {
        for (auto& seat : seatManager->Seats) {
            seat.used = false;
        }
    }
    passengersAtBusstops.clear();
    passengersInBus.clear();
    doorOccupations.clear();
    pending.clear();
    unboarding.reset();
    NotifyPropertyChanged("AmountOfPassengersInBus");
}

std::vector<Engine::Ref<PassengerComponent>>* PassengerManager::WaitingAt(const BusStop* stop) {
    auto found = passengersAtBusstops.find(stop);
    return found == passengersAtBusstops.end() ? nullptr : &found->second;
}

void PassengerManager::AddBusStop(Engine::Ref<BusStop> stop) {
    if (!stop) {
        return;
    }
    currentBusstop = stop;
    passengersAtBusstops[stop.Get()];
}

std::optional<glm::vec3> PassengerManager::GetValidPassengerSpawnPoint(const BusStop& stop, int tries) const {
    auto found = passengersAtBusstops.find(&stop);
    for (int attempt = 0; attempt < tries; ++attempt) {
        const glm::vec3 point = stop.GetRandomPointInSpawnVolume();
        bool overlapping = false;
        if (found != passengersAtBusstops.end()) {
            for (const auto& other : found->second) {
                overlapping = overlapping || (other && stop.ArePassengersOverlapping(point, other->GetTransform().Position()));
            }
        }
        if (!overlapping) {
            return point;
        }
    }
    return std::nullopt;
}

void PassengerManager::SpawnPassengers(Engine::Ref<BusStop> stop) {
    if (!stop || characters.empty()) {
        if (stop) {
            Engine::Log::Error("Couldn't get random characater asset to spawn!");
        }
        return;
    }
    const int count = stop->GetPassengerSpawnAmount();
    std::vector<glm::vec3> points;
    for (int i = 0; i < count; ++i) {
        if (auto point = GetValidPassengerSpawnPoint(*stop, SpawnTries)) {
            points.push_back(*point);
        }
    }
    for (const glm::vec3& point : points) {
        const CharacterInfo character = characters[static_cast<size_t>(GameRandom().Below(static_cast<int>(characters.size())))];
        const auto* waiting = WaitingAt(stop.Get());
        const std::string name = fmt::format("Passenger{}_{}", waiting ? waiting->size() : 0, stop->Owner().Name());
        Engine::Object& figure = figureFactory ? figureFactory(Owner(), character) : Owner().AddChild(name);
        figure.SetName(name);
        Engine::Ref<PassengerComponent> passenger = figure.GetComponent<PassengerComponent>();
        if (!passenger) {
            passenger = Engine::Ref<PassengerComponent>(figure.AddComponent<PassengerComponent>());
        }
        passenger->InitPassenger(passengerConfig, character, Engine::Ref<PassengerManager>(*this));
        figure.GetTransform().SetPosition(point);
        figure.GetTransform().SetRotation(stop->GetTransform().Rotation());
        pending.push_back({passenger, stop, false});
    }
}

void PassengerManager::JoinPendingPassengers() {
    for (auto it = pending.begin(); it != pending.end();) {
        if (!it->waitedAFrame) {
            it->waitedAFrame = true;
            ++it;
            continue;
        }
        auto* waiting = it->stop ? WaitingAt(it->stop.Get()) : nullptr;
        if (it->passenger && waiting) {
            waiting->push_back(it->passenger);
        } else if (it->passenger) {
            // Its stop was removed meanwhile: nobody would ever pick it up.
            it->passenger->Owner().Destroy();
        }
        it = pending.erase(it);
    }
}

void PassengerManager::StartBoarding(Engine::Ref<BusStop> stop) {
    if (!stop) {
        return;
    }
    doorOccupations.clear();
    if (auto bus = stop->GetCurrentBus()) {
        for (int door = 0; door < bus->GetDoorCount(); ++door) {
            doorOccupations[door] = 0;
        }
    }
}

void PassengerManager::StopBoarding(Engine::Ref<BusStop>) {}

int PassengerManager::RemoveBusStop(Engine::Ref<BusStop> stop) {
    if (!stop) {
        return 0;
    }
    if (currentBusstop == stop) {
        currentBusstop.Reset();
    }
    int count = 0;
    if (auto* waiting = WaitingAt(stop.Get())) {
        for (auto& passenger : *waiting) {
            if (passenger) {
                passenger->Release();
                ++count;
            }
        }
    }
    passengersAtBusstops.erase(stop.Get());
    return count;
}

int PassengerManager::GetAmountOfPassengersAtBusStop(const Engine::Ref<BusStop>& stop) const {
    auto found = passengersAtBusstops.find(stop.Get());
    return found == passengersAtBusstops.end() ? 0 : static_cast<int>(found->second.size());
}

void PassengerManager::GetPassengersNotDone(const Engine::Ref<BusStop>& stop, int& notSeated, int& notAlighted) const {
    notSeated = 0;
    notAlighted = 0;
    auto found = passengersAtBusstops.find(stop.Get());
    if (found != passengersAtBusstops.end()) {
        notSeated = static_cast<int>(std::ranges::count_if(
            found->second, [](const auto& passenger) { return passenger && passenger->BoardingState != EBoardingState::Boarded; }));
    }
    for (const auto& [seat, passenger] : passengersInBus) {
        notAlighted += passenger && passenger->BoardingState == EBoardingState::Unboarding ? 1 : 0;
    }
}

int PassengerManager::DoorOccupation(int door) const {
    auto found = doorOccupations.find(door);
    return found == doorOccupations.end() ? 0 : found->second;
}

void PassengerManager::AssignDoors() {
    auto* waiting = WaitingAt(currentBusstop.Get());
    if (!waiting) {
        return;
    }
    const int total = static_cast<int>(waiting->size());
    const auto openDoors = currentBus->GetOpenDoors();
    const int doors = static_cast<int>(openDoors.size());
    for (auto& passenger : *waiting) {
        if (!passenger) {
            continue;
        }
        if (!currentBus->IsAnyDoorOpen()) {
            passenger->SetBusstopTarget();
            continue;
        }
        int assigned = 0;
        for (const auto& [door, count] : doorOccupations) {
            assigned += count;
        }
        if (total == assigned) {
            return;
        }
        int door = passenger->GetPreferredBusDoor(-1);
        if (door != -1 && doors >= 2) {
            for (int i = 0; i < doors; ++i) {
                auto entry = doorOccupations.find(door);
                if (entry != doorOccupations.end() && entry->second < total / doors) {
                    break;
                }
                door = passenger->GetPreferredBusDoor(door);
            }
        }
        if (auto entry = doorOccupations.find(door); entry != doorOccupations.end()) {
            ++entry->second;
        }
        passenger->SetBusDoorTarget(currentBus, door);
    }
}

void PassengerManager::PassengerEntersBus(PassengerComponent& passenger, int door) {
    if (!currentBusstop) {
        return;
    }
    // A door whose count was never set (doors closed meanwhile, or boarding not started yet) is left alone.
    if (auto entry = doorOccupations.find(door); entry != doorOccupations.end()) {
        --entry->second;
    }
    if (SitPassengerInsideBus(passenger)) {
        OnPassengerEnteredBus.Raise(passenger);
    }
    // The waiting list changed either way, and the route checks whether the stop is served now.
    enteredBusPlain.Raise();
}

bool PassengerManager::SitPassengerInsideBus(PassengerComponent& passenger) {
    auto removeFromStop = [&] {
        if (auto* waiting = WaitingAt(currentBusstop.Get())) {
            std::erase_if(*waiting, [&](const Engine::Ref<PassengerComponent>& p) { return p == passenger; });
        }
    };
    std::optional<SeatTransform> seat = seatManager ? seatManager->GetRandomAvailableSeat() : std::nullopt;
    if (!seat || !currentBus) {
        // A full bus: the passenger stays behind instead of waiting invisibly for ever.
        removeFromStop();
        passenger.Release();
        return false;
    }
    passenger.TeleportToBusSeatAndSit(currentBus, seat->Position);
    passenger.BoardingState = EBoardingState::Boarded;
    passengersInBus[seat->SeatID] = Engine::Ref<PassengerComponent>(passenger);
    removeFromStop();
    NotifyPropertyChanged("AmountOfPassengersInBus");
    return true;
}

void PassengerManager::UnboardPassengers(int count, Engine::Ref<BusStop> stop) {
    unboarding = Unboarding{count, UnboardDelay, std::move(stop)};
}

void PassengerManager::UnboardPassengerInBus() {
    if (passengersInBus.empty() || !currentBus) {
        return;
    }
    const auto openDoors = currentBus->GetOpenDoors();
    if (openDoors.empty()) {
        return;
    }
    auto first = passengersInBus.begin();
    Engine::Ref<PassengerComponent> passenger = first->second;
    const int seat = first->first;
    passengersInBus.erase(first);
    if (seatManager) {
        seatManager->SetSeatUnused(seat);
    }
    NotifyPropertyChanged("AmountOfPassengersInBus");
    if (!passenger) {
        return;
    }
    const int door = openDoors[static_cast<size_t>(GameRandom().Below(static_cast<int>(openDoors.size())))];
    auto doorObject = currentBus->GetDoorTransform(door);
    const glm::vec3 doorPosition = doorObject ? doorObject->GetTransform().Position() : currentBus->GetTransform().Position();
    glm::vec3 target = doorPosition;
    if (currentBusstop) {
        // Without a free spot the passenger still walks into the stop's area, never to the world's origin.
        target = GetValidPassengerSpawnPoint(*currentBusstop, SpawnTries).value_or(currentBusstop->GetRandomPointInSpawnVolume());
    }
    passenger->TeleportToBusDoorAndWalk(doorPosition, target);
}

void PassengerManager::AdvanceUnboarding(float seconds) {
    if (!unboarding) {
        return;
    }
    unboarding->wait -= seconds;
    if (unboarding->wait > 0.0f) {
        return;
    }
    auto finish = [this] {
        Engine::Ref<BusStop> stop = unboarding->stop;
        unboarding.reset();
        StartBoarding(stop);
        OnUnboardPassengersDone.Raise();
    };
    if (!unboarding->delayed) {
        unboarding->delayed = true;
        unboarding->wait += UnboardInterval;
        if (unboarding->left <= 0) {
            finish();
        }
        return;
    }
    unboarding->wait += UnboardInterval;
    Engine::Ref<Bus> bus = currentBusstop ? currentBusstop->GetCurrentBus() : Engine::Ref<Bus>();
    const bool serving = bus && bus->CurrentRoute() && bus->CurrentRoute()->IsServingStop();
    if (!currentBusstop || !bus || (bus->IsAnyDoorOpen() && bus->CurrentRoute() && !serving)) {
        unboarding.reset();
        return;
    }
    if (bus->IsAnyDoorOpen()) {
        UnboardPassengerInBus();
        --unboarding->left;
    }
    if (unboarding->left <= 0) {
        finish();
    }
}

void PassengerManager::Update() {
    JoinPendingPassengers();
    AdvanceUnboarding(Engine::Time::Delta());
    if (currentBusstop && currentBus) {
        AssignDoors();
    }
}

}  // namespace Taviq::Kelvor

namespace Taviq::Kelvor {

std::vector<Engine::Ref<PassengerComponent>> PassengerManager::GetPassengersInBus() const {
    std::vector<Engine::Ref<PassengerComponent>> seated;
    for (const auto& [seat, passenger] : passengersInBus) {
        if (passenger) {
            seated.push_back(passenger);
        }
    }
    return seated;
}

}  // namespace Taviq::Kelvor
