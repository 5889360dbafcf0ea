/*
 * Leads the passengers of a drive from the request for a figure to the moment it leaves the bus or
 * the stop. A requested figure waits in `pending`; once made and counted down, it joins the
 * waiting list of its stop or takes a place aboard. With a stop and a bus set, `Update` keeps
 * sending waiting passengers to open doors, `PassengerEntersBus` gives those who reach one a
 * place, and a timed run lets seated ones out again. The `used` flags of the seats and the map
 * `passengersInBus`, keyed by seat id, describe the same places and have to change together. A
 * stop must pass through `AddBusStop` before figures are requested for it, and nobody can sit
 * before `SetBus` has found a seat manager.
 */
#include "drive/passengers/PassengerManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/ApplicationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "settings/audio/AudioManager.h"
#include "vehicle/Bus.h"
#include "vehicle/IBusRoute.h"

namespace Taviq::Kelvor {

namespace {
constexpr const char* kNoCharacter = "Couldn't get random characater asset to spawn!";

/// On the way to a door of the bus, or fading out in it: a place aboard is as good as taken.
bool HeadingIn(const PassengerComponent& passenger) { return passenger.BoardingBus() && passenger.BoardingDoor() >= 0; }
}  // namespace

// Draws an index from `GameRandom`, so each successful call uses up one of its draws. An empty
// database is answered before the draw, because there would be no index to pick.
std::optional<CharacterAsset> CharacterAssetDatabase::GetRandomCharacterAsset() const {
    if (characterAssets.empty()) {
        return std::nullopt;
    }
    return characterAssets[static_cast<size_t>(GameRandom().Below(static_cast<int>(characterAssets.size())))];
}

// ---------------------------------------------------------------------------------------------------------------
// Seats

void PassengerSeatManager::SetupSeats() {
    // Rebuilding forgets which places were taken and numbers them from 0 again, so a seat id or a
    // pointer from `Seat` obtained earlier no longer fits the new list.
    Seats.clear();
    Engine::Ref<Engine::Object> parent = Owner().Parent();
    // The search starts at the parent so that the bus may sit beside this object and not just
    // below it; without a parent, only this object's own tree is searched. `SetBus` looks for the
    // seat manager from the bus in the same way.
    Engine::Ref<Bus> bus = parent ? parent->GetComponentInChildren<Bus>(true) : Owner().GetComponentInChildren<Bus>(true);
    if (!bus) {
        return;
    }
    // Turns one marker into a place. The id is the size of the list before the insertion, so ids
    // equal indices. The marker itself is switched off, since its pose is all that is used here.
    auto add = [&](Engine::Object& marker, const Engine::Transform& space, bool rear, bool standing) {
        marker.SetActive(false);
        SeatTransform seat;
        seat.SeatID = static_cast<int>(Seats.size());
        seat.isOnBendyPart = rear;
        seat.isStanding = standing;
        seat.Position = space.InverseTransformPoint(marker.GetTransform().Position());
        // The pose is stored relative to the part of the bus that carries it, so it stays right
        // wherever the bus drives. With the part turned 90 degrees about the vertical and the
        // marker 120, the stored turn is 30.
        seat.Rotation = glm::inverse(space.Rotation()) * marker.GetTransform().Rotation();
        Seats.push_back(seat);
    };
    auto addAll = [&](const Engine::Ref<Engine::Object>& markers, const Engine::Transform& space, bool rear, bool standing) {
        // The list is tested in the loop condition, so a bus without that group of markers simply
        // adds no places.
        for (size_t i = 0; markers && i < markers->ChildCount(); ++i) {
            add(markers->Child(i), space, rear, standing);
        }
    };
    // The order of these calls fixes the ids: front seats, rear seats, front standing places, rear
    // standing places. With 20 front and 10 rear seats, standing places start at id 30.
    addAll(NormalPart, bus->GetTransform(), false, false);
    Engine::Transform* rear = bus->GetBendyBusRear();
    const bool rearMarkers = (BendyPart && BendyPart->ChildCount() > 0) || (BendyStanding && BendyStanding->ChildCount() > 0);
    // Rear markers on a bus without a rear part have no space to be stored in. They are reported
    // and left out, while the places of the front part are still set up.
    if (!rear && rearMarkers) {
        Engine::Log::Error("Trying to setup rear seats for bus that is not a bendy bus!");
    }
    if (rear) {
        addAll(BendyPart, *rear, true, false);
    }
    addAll(NormalStanding, bus->GetTransform(), false, true);
    if (rear) {
        addAll(BendyStanding, *rear, true, true);
    }
}

// Takes a place as well as finding it: the entry in `Seats` is marked used and a copy is returned.
// Whoever gets it must hand the id back through `SetSeatUnused`, or the place stays taken.
std::optional<SeatTransform> PassengerSeatManager::GetRandomAvailableSeat() {
    // People sit wherever a seat is free, and stand only when none is.
    std::vector<SeatTransform*> free;
    // The first pass gathers seats and the second standing places, which is reached only if the
    // first found nothing. With one free seat and twelve free standing places, the seat is certain
    // to be chosen.
    for (bool standing : {false, true}) {
        for (auto& seat : Seats) {
            if (!seat.used && seat.isStanding == standing) {
                free.push_back(&seat);
            }
        }
        if (!free.empty()) {
            break;
        }
    }
    if (free.empty()) {
        return std::nullopt;
    }
    SeatTransform* chosen = free[static_cast<size_t>(GameRandom().Below(static_cast<int>(free.size())))];
    chosen->used = true;
    return *chosen;
}

// Finds a proper seat for somebody who stands at `place`; standing places are never offered. Like
// the random draw, it marks the seat used before returning the copy.
std::optional<SeatTransform> PassengerSeatManager::TakeSeatNearest(const SeatTransform& place) {
    SeatTransform* nearest = nullptr;
    float best = 0.0f;
    for (auto& seat : Seats) {
        if (seat.used || seat.isStanding) {
            continue;
        }
        // Distances are compared squared, and the surcharge of 1e6 for the other part equals a
        // distance of 1000. A seat 2 away on the other part scores 1000004 and loses to one 12
        // away on the same part, which scores 144.
        const glm::vec3 offset = seat.Position - place.Position;
        // A seat on the other part of an articulated bus only when this part has none: its space is another.
        const float distance = glm::dot(offset, offset) + (seat.isOnBendyPart != place.isOnBendyPart ? 1e6f : 0.0f);
        if (!nearest || distance < best) {
            nearest = &seat;
            best = distance;
        }
    }
    if (!nearest) {
        return std::nullopt;
    }
    nearest->used = true;
    return *nearest;
}

// The result points into `Seats` and is null for an unknown id. It shows the live `used` flag,
// unlike the copies handed out when a seat is taken, but does not outlive a rebuild of the list.
const SeatTransform* PassengerSeatManager::Seat(int seatID) const {
    auto found = std::ranges::find(Seats, seatID, &SeatTransform::SeatID);
    return found == Seats.end() ? nullptr : &*found;
}

// An id that is not in the list changes nothing, and freeing a free seat is harmless.
void PassengerSeatManager::SetSeatUnused(int seatID) {
    for (auto& seat : Seats) {
        if (seat.SeatID == seatID) {
            seat.used = false;
        }
    }
}

// Counts free standing places together with free seats, so it tells how many more people fit
// aboard, not how many can sit.
int PassengerSeatManager::FreeSeatCount() const {
    return static_cast<int>(std::ranges::count_if(Seats, [](const SeatTransform& seat) { return !seat.used; }));
}

// ---------------------------------------------------------------------------------------------------------------
// Start-up and the drive's steps

void PassengerManager::LoadAsync(ApplicationManager&, LoadHandleStack& loadHandles) {
    // Once the database is there, a further call neither loads it again nor pushes a handle.
    if (characterDB) {
        return;
    }
    characterDBHandle = Engine::Assets::Load<CharacterAssetDatabase>(CharacterAssetDatabase::Address);
    loadHandles.push_back(characterDBHandle);
    // After a failed load `characterDB` stays null; `RequestFigure` then logs an error and makes
    // nobody.
    characterDBHandle.OnCompleted(*this, [this](const Engine::AssetHandle<CharacterAssetDatabase>& done) {
        if (done.Succeeded()) {
            characterDB = std::make_shared<const CharacterAssetDatabase>(done.Result());
        }
    });
}

void PassengerManager::InitDependencies(ApplicationManager& applicationManager) {
    if (auto* audio = applicationManager.Get<AudioManager>()) {
        audioManager = Engine::Ref<AudioManager>(*audio);
    }
}

void PassengerManager::Init(ApplicationManager&) {
    // Turns the layer index into a bit mask, for example index 8 into 1 << 8 = 256. A negative
    // index must not be shifted, so it gives 0, which `GroundPoint` takes as a sign to leave
    // points unprobed.
    const int layer = Engine::Physics::LayerFromName("RoadNetwork");
    SpawnRayCastMask = layer >= 0 ? 1u << static_cast<uint32_t>(layer) : 0u;
}

// The bus matters only for a spawn event. Events other than these three pass without effect.
void PassengerManager::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute>) {
    if (gameplayEvent == GameplayEvent::Reset || gameplayEvent == GameplayEvent::Clear) {
        Clear();
    } else if (gameplayEvent == GameplayEvent::BusSpawn) {
        SetBus(std::move(bus));
    }
}

void PassengerManager::SetBus(Engine::Ref<Bus> bus) {
    // Kept because the ids in `passengersInBus` belong to the old seat manager, and the member is
    // replaced before those seats are given back.
    Engine::Ref<PassengerSeatManager> oldSeats = passengerSeatManager;
    currentBus = std::move(bus);
    busClearance.SetBus(currentBus.Get());
    passengerSeatManager.Reset();
    if (currentBus) {
        Engine::Ref<Engine::Object> parent = currentBus->Owner().Parent();
        passengerSeatManager = parent ? parent->GetComponentInChildren<PassengerSeatManager>(true)
                                      : currentBus->Owner().GetComponentInChildren<PassengerSeatManager>(true);
    }
    // The map is emptied first, as `SitPassengerInsideBus` writes new entries into it while the
    // old ones are being walked through. The explicit clear is there because a moved-from map has
    // no guaranteed content.
    auto seated = std::move(passengersInBus);
    passengersInBus.clear();
    for (auto& [seat, passenger] : seated) {
        // The same bus again: its seats are free for the new draw.
        if (oldSeats) {
            oldSeats->SetSeatUnused(seat);
        }
    }
    // Runs after every old seat has been freed, so each passenger draws from the whole bus.
    // Whoever finds no place is released: of 40 passengers moved to a bus with 30 free places, 10
    // fade out. Without a bus or a seat manager that happens to all of them.
    for (auto& [seat, passenger] : seated) {
        if (passenger) {
            (void)SitPassengerInsideBus(*passenger);
        }
    }
    NotifyPropertyChanged("AmountOfPassengersInBus");
}

// Ends everything at once: figures are destroyed here without the fade of `Release`. They have to
// go before the containers are emptied, because those hold the references through which they are
// found.
void PassengerManager::Clear() {
    auto destroy = [](const Engine::Ref<PassengerComponent>& passenger) {
        if (passenger) {
            passenger->Owner().Destroy();
        }
    };
    for (auto& [stop, waiting] : passengersAtBusstops) {
        std::ranges::for_each(waiting, destroy);
    }
    for (auto& [seat, passenger] : passengersInBus) {
        destroy(passenger);
    }
    destroy(blockingPassenger);
    for (auto& entry : pending) {
        destroy(entry->passenger);
        // Also ends requests whose figure has not been made yet, for which `passenger` is still
        // empty.
        entry->handle.Release();
    }
    if (passengerSeatManager) {
        // The flags are reset directly rather than through `ForgetSeat`, which would erase from
        // the map one by one and notify for each passenger.
        for (auto& seat : passengerSeatManager->Seats) {
            seat.used = false;
        }
    }
    passengersAtBusstops.clear();
    looksAtBusstops.clear();
    passengersInBus.clear();
    doorOccupations.clear();
    pending.clear();
    unboarding.reset();
    if (currentBusstop) {
        currentBusstop->SetVisualsEnabled(false);  // the drive is over: no stop is still to be served
    }
    currentBusstop.Reset();
    blockingPassenger.Reset();
    busWithBlockingPassenger.Reset();
    blockedDoor = -1;
    PassengerBlockRequested = false;
    PreventUnboardingTarget.Reset();
    NotifyPropertyChanged("AmountOfPassengersInBus");
}

// ---------------------------------------------------------------------------------------------------------------
// Stops

std::vector<Engine::Ref<PassengerComponent>>* PassengerManager::WaitingAt(const BusStop* stop) {
    // Null means that the stop is not registered, which differs from a registered stop with an
    // empty list. Callers rely on this to drop figures whose stop has gone.
    auto found = passengersAtBusstops.find(stop);
    return found == passengersAtBusstops.end() ? nullptr : &found->second;
}

const std::vector<Engine::Ref<PassengerComponent>>* PassengerManager::WaitingAt(const BusStop* stop) const {
    auto found = passengersAtBusstops.find(stop);
    return found == passengersAtBusstops.end() ? nullptr : &found->second;
}

void PassengerManager::AddBusStop(Engine::Ref<BusStop> stop) {
    if (!stop) {
        return;
    }
    currentBusstop = stop;
    stop->SetVisualsEnabled(true);
    // Creates the empty waiting list, or leaves an existing one as it is. Without this entry
    // `FigureArrived` would destroy the figures made for the stop.
    passengersAtBusstops[stop.Get()];
}

// Probes along this object's own up axis. The ray starts `GroundProbeHeight` above the point, so a
// point slightly below the road surface still finds it. When nothing is hit, the point comes back
// unchanged.
glm::vec3 PassengerManager::GroundPoint(const glm::vec3& point) const {
    if (SpawnRayCastMask == 0) {
        return point;
    }
    const glm::vec3 up = GetTransform().Up();
    auto hit = Engine::Physics::Raycast(point + up * GroundProbeHeight, -up, GroundProbeLength, SpawnRayCastMask);
    return hit ? hit->point : point;
}

// Draws up to `tries` points and returns the first that keeps clear of the spots in `chosen` and
// of those already waiting, put on the ground. If every try fails, or `tries` is 0, there is no
// result and the caller decides what to do.
std::optional<glm::vec3> PassengerManager::GetValidPassengerSpawnPoint(const BusStop& stop, int tries,
                                                                       std::span<const glm::vec3> chosen) const {
    const auto* waiting = WaitingAt(&stop);
    const float radius = stop.overlapRadius;
    for (int attempt = 0; attempt < tries; ++attempt) {
        const glm::vec3 point = stop.GetRandomPointInSpawnVolume();
        const bool onChosen = std::ranges::any_of(chosen, [&](const glm::vec3& at) {
            const float dx = at.x - point.x;
            const float dz = at.z - point.z;
            // Compares squared distance on the ground plane and ignores height. With a radius of
            // 0.5, offsets of 0.3 and 0.3 give 0.18, within 0.25, so the point is rejected; 0.4
            // and 0.4 give 0.32 and it passes.
            return dx * dx + dz * dz <= radius * radius;
        });
        if (onChosen) {
            continue;
        }
        const bool overlapping = waiting && std::ranges::any_of(*waiting, [&](const Engine::Ref<PassengerComponent>& other) {
                                     if (!other) {
                                         return false;
                                     }
                                     const glm::vec3 at = other->GetTransform().Position();
                                     const float dx = at.x - point.x;
                                     const float dz = at.z - point.z;
                                     return dx * dx + dz * dz <= radius * radius;
                                 });
        if (!overlapping) {
            return GroundPoint(point);
        }
    }
    return std::nullopt;
}

void PassengerManager::SpawnPassengers(Engine::Ref<BusStop> stop) {
    if (!stop) {
        return;
    }
    const int count = stop->GetPassengerSpawnAmount();
    // Every spot is chosen before any of these passengers stands there, so each keeps clear of the spots chosen
    // before it too: a crowd never stands inside itself.
    std::vector<glm::vec3> points;
    // A spot that cannot be found is skipped, not retried, so a crowded stop may get fewer
    // passengers than the amount it asks for.
    for (int i = 0; i < count; ++i) {
        if (auto point = GetValidPassengerSpawnPoint(*stop, SpawnTries, points)) {
            points.push_back(*point);
        }
    }
    for (const glm::vec3& point : points) {
        RequestFigure(stop, point);
    }
}

// Swaps a look already used at this stop for the next unused one in the database, and notes the
// result. `characterDB` must be loaded. Looks stay noted after their wearer has boarded, until the
// stop is removed or everything is cleared.
CharacterAsset PassengerManager::UnlikeTheOthersAt(const BusStop& stop, CharacterAsset drawn) {
    auto& worn = looksAtBusstops[&stop];
    auto wears = [&](const CharacterAsset& character) { return std::ranges::find(worn, character.templateAddress) != worn.end(); };
    const auto& all = characterDB->characterAssets;
    if (wears(drawn)) {
        const auto at = std::ranges::find(all, drawn.templateAddress, &CharacterAsset::templateAddress);
        const size_t start = at == all.end() ? 0 : static_cast<size_t>(at - all.begin());
        // Walks once round the list from the drawn entry. With A, B, C, D, a draw of C, and C and
        // D already worn, k = 1 finds D worn and k = 2 wraps to index (2 + 2) % 4 = 0, so A is
        // taken. If all are worn, the draw stands and the look repeats.
        for (size_t k = 1; k < all.size(); ++k) {
            if (const CharacterAsset& next = all[(start + k) % all.size()]; !wears(next)) {
                drawn = next;
                break;
            }
        }
    }
    worn.push_back(drawn.templateAddress);
    return drawn;
}

// Asks for one figure and returns before it is ready. An empty `stop` marks a passenger for the
// bus, in which case `point` is not used and the look may repeat.
void PassengerManager::RequestFigure(const Engine::Ref<BusStop>& stop, const glm::vec3& point) {
    std::optional<CharacterAsset> character = characterDB ? characterDB->GetRandomCharacterAsset() : std::nullopt;
    if (!character) {
        Engine::Log::Error(kNoCharacter);
        return;
    }
    if (stop) {
        character = UnlikeTheOthersAt(*stop, *character);
    }
    // Each entry is allocated on its own so that its address holds while `pending` grows or
    // shrinks; the completion callback below keeps a raw pointer to it.
    auto& entry = *pending.emplace_back(std::make_unique<Pending>());
    entry.stop = stop;
    entry.point = point;
    entry.character = character->characterInfo;
    entry.handle = Engine::Assets::Instantiate(character->templateAddress, Owner());
    Pending* raw = &entry;
    entry.handle.OnCompleted(*this, [this, raw](const Engine::AssetHandle<Engine::Object>&) { FigureArrived(*raw); });
}

// Uses the template's own passenger component if it has one and adds one otherwise.
// `InitPassenger` moves the figure to its parent's origin, so any pose must be set after this
// call.
PassengerComponent& PassengerManager::PreparePassenger(Engine::Object& figure, const CharacterInfo& character) {
    Engine::Ref<PassengerComponent> passenger = figure.GetComponent<PassengerComponent>();
    PassengerComponent& component = passenger ? *passenger : figure.AddComponent<PassengerComponent>();
    component.InitPassenger(passengerConfig, character, Engine::Ref<PassengerManager>(*this));
    return component;
}

// Completes one request without letting the passenger join anything yet: that is left to
// `StepPending`. The stop's list is looked up afresh, as the stop may have been removed while the
// figure was being made.
void PassengerManager::FigureArrived(Pending& entry) {
    Engine::Ref<Engine::Object> figure = entry.handle.Result();
    const bool forStop = static_cast<bool>(entry.stop);
    auto* waiting = forStop ? WaitingAt(entry.stop.Get()) : nullptr;
    if (!figure || (forStop && !waiting)) {
        // Failed, or its stop was removed or cleared meanwhile: nobody would ever pick it up.
        if (figure) {
            figure->Destroy();
        }
        // Destroys `entry` itself, so nothing may touch it afterwards and the method returns at
        // once.
        std::erase_if(pending, [&](const auto& p) { return p.get() == &entry; });
        return;
    }
    if (forStop) {
        figure->SetName(fmt::format("Passenger{}_{}", waiting->size(), entry.stop->Owner().Name()));
    } else {
        figure->SetName(fmt::format("Passenger{}", passengersInBus.size()));
    }
    PassengerComponent& passenger = PreparePassenger(*figure, entry.character);
    if (forStop) {
        // Each faces the road in a way of its own, so that a crowd does not stand to attention.
        const glm::quat turned = Engine::Maths::Euler({0.0f, facingRandom.Range(-35.0f, 35.0f), 0.0f});
        // The random turn of up to 35 degrees either way is applied within the stop's own
        // orientation. It comes from `facingRandom`, so it uses up no draw of `GameRandom`.
        figure->GetTransform().SetPose(entry.point, entry.stop->GetTransform().Rotation() * turned);
    }
    entry.passenger = Engine::Ref<PassengerComponent>(passenger);
    entry.arrived = true;
}

// Moves figures that have arrived to where they belong once `framesLeft` has run out.
void PassengerManager::StepPending() {
    std::vector<Engine::Ref<PassengerComponent>> toSeat;
    for (auto it = pending.begin(); it != pending.end();) {
        Pending& entry = **it;
        // The countdown starts only after arrival, because the second test is not evaluated
        // before. With `framesLeft` at 2, two calls pass and the third lets the passenger join.
        if (!entry.arrived || entry.framesLeft-- > 0) {
            ++it;
            continue;
        }
        if (entry.passenger && entry.stop) {
            if (auto* waiting = WaitingAt(entry.stop.Get())) {
                waiting->push_back(entry.passenger);
            } else {
                entry.passenger->Owner().Destroy();
            }
        } else if (entry.passenger) {
            toSeat.push_back(entry.passenger);
        }
        it = pending.erase(it);
    }
    // Seating waits until the loop has ended, so whatever it or its notification sets off cannot
    // change `pending` under the iterator. The reference is tested again, since an earlier
    // passenger's turn may have had such effects.
    for (auto& passenger : toSeat) {
        if (passenger) {
            (void)SitPassengerInsideBus(*passenger);
        }
    }
}

// Tops the bus up and never empties it: with 5 aboard and 12 wanted it requests 7, and with 15
// aboard the loop does not run. `SetBus` is called only for a different bus, as it would seat
// everybody anew.
void PassengerManager::FillBusWithPassengers(Engine::Ref<Bus> bus, int numPassengers) {
    if (bus && bus != currentBus) {
        SetBus(bus);
    }
    const int missing = numPassengers - AmountOfPassengersInBus();
    for (int i = 0; i < missing; ++i) {
        RequestFigure({}, glm::vec3(0.0f));
    }
}

void PassengerManager::StartBoarding(Engine::Ref<BusStop> stop) {
    if (!stop) {
        return;
    }
    doorOccupations.clear();
    if (auto bus = stop->GetCurrentBus()) {
        // Every door gets an entry, open or shut, because doors without one are not counted by
        // `AssignDoors` and `PassengerEntersBus`.
        for (int door = 0; door < bus->GetDoorCount(); ++door) {
            doorOccupations[door] = 0;
        }
    }
    stop->SetBoardingVisuals(BusStopMarker::BoardingState::Boarding);
}

void PassengerManager::StopBoarding(Engine::Ref<BusStop> stop) {
    if (!stop) {
        return;
    }
    // Waiting passengers walk back by themselves once the doors are shut; the mark says that some are left.
    if (GetAmountOfPassengersAtBusStop(stop) == 0) {
        stop->SetVisualsEnabled(false);
    } else {
        stop->SetBoardingVisuals(BusStopMarker::BoardingState::BoardingInterrupted);
    }
}

// Takes a stop out of service and returns how many waiting passengers were released; figures still
// pending are not in that number. Somebody blocking a door is seated first, since the block
// belongs to the stop being left.
int PassengerManager::RemoveBusStop(Engine::Ref<BusStop> stop) {
    if (!stop) {
        return 0;
    }
    if (currentBusstop == stop) {
        currentBusstop.Reset();
    }
    stop->SetVisualsEnabled(false);
    PassengerBlockRequested = false;
    StopBlockingPassenger();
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
    looksAtBusstops.erase(stop.Get());
    // Figures still being made for it are dropped: releasing the handle destroys them.
    std::erase_if(pending, [&](const std::unique_ptr<Pending>& entry) {
        if (entry->stop != stop) {
            return false;
        }
        if (entry->passenger) {
            entry->passenger->Owner().Destroy();
        }
        entry->handle.Release();
        return true;
    });
    return count;
}

int PassengerManager::GetAmountOfPassengersAtBusStop(const Engine::Ref<BusStop>& stop) const {
    const auto* waiting = WaitingAt(stop.Get());
    // This is the length of the list, so it includes references whose passenger no longer exists,
    // unlike the counts by state below. An unregistered stop gives 0.
    return waiting ? static_cast<int>(waiting->size()) : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

std::vector<Engine::Ref<PassengerComponent>> PassengerManager::GetPassengersInBus() const {
    std::vector<Engine::Ref<PassengerComponent>> seated;
    for (const auto& [seat, passenger] : passengersInBus) {
        if (passenger) {
            seated.push_back(passenger);
        }
    }
    return seated;
}

std::optional<Engine::Ref<PassengerComponent>> PassengerManager::GetRandomPassengerInBus() const {
    auto seated = GetPassengersInBus();
    if (seated.empty()) {
        return std::nullopt;
    }
    // A generator seeded afresh for each choice: who speaks never moves the drive's shared draws (the traffic, the
    // events), and a run still repeats with its seed.
    Engine::Random fresh(static_cast<uint64_t>(Engine::Time::Frame()) * 0x9e3779b97f4a7c15ull + ++speakerChoices);
    // Several choices within one frame still get different seeds, because `speakerChoices` rises
    // with each.
    return seated[static_cast<size_t>(fresh.Below(static_cast<int>(seated.size())))];
}

// Stops at the first match, so the predicate need not see everybody aboard.
std::optional<Engine::Ref<PassengerComponent>> PassengerManager::GetPassengerInBusWithPredicate(
    const std::function<bool(const PassengerComponent&)>& predicate) const {
    for (const auto& [seat, passenger] : passengersInBus) {
        if (passenger && predicate(*passenger)) {
            return passenger;
        }
    }
    return std::nullopt;
}

std::optional<Engine::Ref<PassengerComponent>> PassengerManager::BlockingPassenger() const {
    return blockingPassenger ? std::optional(blockingPassenger) : std::nullopt;
}

// Two different tests. Any stop but the current one is finished when its list is empty. The
// current one is finished when nobody blocks a door and nobody is counted on the way to one, even
// if people still wait: counts of 0 and 2 at two doors mean not yet.
bool PassengerManager::HasFinishedBoarding(const Engine::Ref<BusStop>& stop) const {
    if (stop != currentBusstop) {
        return GetAmountOfPassengersAtBusStop(stop) == 0;
    }
    if (HasBlockingPassenger()) {
        return false;
    }
    return std::ranges::none_of(doorOccupations, [](const auto& entry) { return entry.second > 0; });
}

// Adds those waiting at `stop` to those aboard, and the latter count whichever stop is asked
// about.
int PassengerManager::GetPassangersWithState(const Engine::Ref<BusStop>& stop, EBoardingState state) const {
    auto inState = [state](const Engine::Ref<PassengerComponent>& passenger) { return passenger && passenger->BoardingState == state; };
    int count = 0;
    if (const auto* waiting = WaitingAt(stop.Get())) {
        count += static_cast<int>(std::ranges::count_if(*waiting, inState));
    }
    for (const auto& [seat, passenger] : passengersInBus) {
        count += inState(passenger) ? 1 : 0;
    }
    return count;
}

bool PassengerManager::HasPassangersWithState(const Engine::Ref<BusStop>& stop, EBoardingState state) const {
    return GetPassangersWithState(stop, state) > 0;
}

void PassengerManager::GetPassengersNotDone(const Engine::Ref<BusStop>& stop, int& notSeated, int& notAlighted) const {
    // Both results are set before the lookup, so an unregistered stop still leaves defined values.
    notSeated = 0;
    notAlighted = 0;
    if (const auto* waiting = WaitingAt(stop.Get())) {
        notSeated = static_cast<int>(std::ranges::count_if(
            *waiting, [](const auto& passenger) { return passenger && passenger->BoardingState != EBoardingState::Boarded; }));
    }
    for (const auto& [seat, passenger] : passengersInBus) {
        notAlighted += passenger && passenger->BoardingState == EBoardingState::Unboarding ? 1 : 0;
    }
}

int PassengerManager::DoorOccupation(int door) const {
    auto found = doorOccupations.find(door);
    return found == doorOccupations.end() ? 0 : found->second;
}

// ---------------------------------------------------------------------------------------------------------------
// Boarding

void PassengerManager::AssignDoors() {
    // Called on every `Update` with a stop and a bus. The counts in `doorOccupations` carry over
    // between calls: they rise here, fall in `PassengerEntersBus` and start again at 0 in
    // `StartBoarding`.
    auto* waiting = WaitingAt(currentBusstop.Get());
    if (!waiting) {
        return;
    }
    const int total = static_cast<int>(waiting->size());
    const auto openDoors = currentBus->GetOpenDoors();
    const int doors = static_cast<int>(openDoors.size());
    const bool anyOpen = currentBus->IsAnyDoorOpen();
    // Only as many walk to the doors as there are places aboard; the others wait at their spots until somebody
    // gets off, rather than be turned away at the door of a bus that is emptying.
    int room = PlacesLeft();
    // A copy: a passenger turned away at a full bus leaves the list meanwhile.
    const auto passengers = *waiting;
    for (const auto& passenger : passengers) {
        if (!passenger) {
            continue;
        }
        if (!anyOpen) {
            passenger->SetBusstopTarget();
            continue;
        }
        int assigned = 0;
        for (const auto& [door, count] : doorOccupations) {
            assigned += count;
        }
        // Once the counted passengers match the number waiting, no door has to be given out in
        // this call.
        if (total == assigned) {
            break;
        }
        int door = passenger->GetPreferredBusDoor(-1);
        // Those already heading in were subtracted by `PlacesLeft` and must not use up a place
        // twice. With 5 free places and 2 on their way, `room` starts at 3: the next three keep
        // their door, and a fourth gets -1, which makes `SetBusDoorTarget` just record the bus.
        if (door != -1 && !HeadingIn(*passenger)) {
            door = room > 0 ? door : -1;
            room -= room > 0 ? 1 : 0;
        }
        // Spreads the crowd by passing over doors that have their share. With 7 waiting and 2
        // doors the share is 7 / 2 = 3, so a nearest door with 3 sends the passenger to the other.
        // If that has 3 as well, the second round leads back to the nearest, which takes the odd
        // one. The loop is bounded by the number of doors, as there may be no door below its
        // share.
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
    if (anyOpen && room <= 0) {
        // `TurnAwayTheRest` works out the places again for itself, since the passengers given a
        // door above now count as heading in.
        TurnAwayTheRest();
    }
}

// Places that nobody has or is about to take: with 6 free, one passenger blocking a door and 2 on
// their way in, 3 are left. It can drop below zero, so callers compare with 0 rather than test for
// equality.
int PassengerManager::PlacesLeft() const {
    int room = passengerSeatManager && currentBus ? passengerSeatManager->FreeSeatCount() : 0;
    if (blockingPassenger) {
        --room;  // it sits down once it lets go of the door
    }
    if (const auto* waiting = WaitingAt(currentBusstop.Get())) {
        room -= static_cast<int>(std::ranges::count_if(*waiting, [](const auto& passenger) { return passenger && HeadingIn(*passenger); }));
    }
    return room;
}

void PassengerManager::TurnAwayTheRest() {
    // Not while anybody may still get off, nor at a stop the bus's route does not serve: doors opened short of the
    // stop send nobody away.
    auto route = currentBus ? currentBus->CurrentRoute() : nullptr;
    auto* waiting = WaitingAt(currentBusstop.Get());
    // A bus without a route does not hold this back; only a route that says it is not serving the
    // stop does.
    if (unboarding || (route && !route->IsServingStop()) || !waiting || PlacesLeft() > 0) {
        return;
    }
    // Gathered separately because `RemoveFromStop` erases from the waiting list.
    std::vector<Engine::Ref<PassengerComponent>> staying;
    std::ranges::copy_if(*waiting, std::back_inserter(staying), [](const auto& passenger) { return passenger && !HeadingIn(*passenger); });
    // `AssignDoors` comes here on every step while the bus is full, and without this return the
    // event below would be raised each time.
    if (staying.empty()) {
        return;
    }
    for (const auto& passenger : staying) {
        RemoveFromStop(*passenger);
        passenger->Release();
    }
    // Nobody waits now who could still get on: the route sees whether the stop is served.
    enteredBusPlain.Raise();
}

// Handles a passenger who has reached a door: it either stays in the door to block it or gets a
// place aboard. One already released is ignored, so it cannot be seated while it fades out.
void PassengerManager::PassengerEntersBus(PassengerComponent& passenger, int door) {
    if (!currentBusstop || passenger.IsReleased()) {
        return;
    }
    // A door whose count was never set (doors closed meanwhile, or boarding not started yet) is left alone.
    if (auto entry = doorOccupations.find(door); entry != doorOccupations.end()) {
        // Must come before `othersOnTheWay` is worked out, or this passenger would count as one of
        // the others and could never block the door. With counts of 1 and 0, entering by the first
        // leaves 0 and 0, so it is the last one and may block.
        --entry->second;
    }
    bool aboard = false;
    Engine::Ref<Bus> bus = currentBusstop->GetCurrentBus();
    const bool validDoor = bus && door >= 0 && door < bus->GetDoorCount();
    const bool othersOnTheWay = std::ranges::any_of(doorOccupations, [](const auto& e) { return e.first >= 0 && e.second >= 1; });
    if (PassengerBlockRequested && validDoor && !othersOnTheWay) {
        bus->PassengerBlocksDoor(&passenger, door);
        const glm::vec3 centre =
            bus->GetDoorCenterAnchorTransform(door)
                ? bus->GetDoorCenterAnchorTransform(door)->GetTransform().TransformPoint(bus->GetDoorCenterOffset(door))
                : bus->getDoorBottomPos(door);
        passenger.TeleportToBusDoorAndStop(centre);
        // From here the passenger is in neither the waiting list nor `passengersInBus`;
        // `blockingPassenger` alone keeps track of it. It has no seat yet, which is why
        // `PlacesLeft` holds one back for it.
        RemoveFromStop(passenger);
        passenger.BoardingState = EBoardingState::Boarded;
        blockingPassenger = Engine::Ref<PassengerComponent>(passenger);
        busWithBlockingPassenger = bus;
        blockedDoor = door;
        PassengerBlockRequested = false;
        aboard = true;
    } else {
        aboard = SitPassengerInsideBus(passenger);
    }
    // Listeners to this event hear of a passenger only if it got aboard, not if a full bus turned
    // it away.
    if (aboard) {
        OnPassengerEnteredBus.Raise(passenger);
    }
    // The waiting list changed either way, and the route checks whether the stop is served now.
    enteredBusPlain.Raise();
}

// Searches the current stop only. A passenger who is not waiting there, such as one made for the
// bus, is no error.
void PassengerManager::RemoveFromStop(const PassengerComponent& passenger) {
    if (auto* waiting = WaitingAt(currentBusstop.Get())) {
        std::erase_if(*waiting, [&](const Engine::Ref<PassengerComponent>& p) { return p == passenger; });
    }
}

// Gives the passenger a random place and returns whether it got one. On failure the passenger has
// been released, so the caller must not go on using it as a passenger. Taking the place, the map
// entry and the state belong together.
bool PassengerManager::SitPassengerInsideBus(PassengerComponent& passenger) {
    std::optional<SeatTransform> seat = passengerSeatManager && currentBus ? passengerSeatManager->GetRandomAvailableSeat() : std::nullopt;
    if (!seat) {
        // A full bus: the passenger stays behind instead of waiting invisibly for ever.
        RemoveFromStop(passenger);
        passenger.Release();
        return false;
    }
    passenger.TeleportToBusSeatAndSit(currentBus, *seat);
    passenger.BoardingState = EBoardingState::Boarded;
    passengersInBus[seat->SeatID] = Engine::Ref<PassengerComponent>(passenger);
    RemoveFromStop(passenger);
    NotifyPropertyChanged("AmountOfPassengersInBus");
    return true;
}

// Ends a block and may be called when there is none. The passenger goes through the normal
// seating, so it is released if no place is left.
void PassengerManager::StopBlockingPassenger() {
    if (!blockingPassenger && !busWithBlockingPassenger) {
        return;
    }
    if (busWithBlockingPassenger) {
        if (blockingPassenger) {
            (void)SitPassengerInsideBus(*blockingPassenger);
        }
        // Done even if the passenger itself no longer exists, so that the door does not stay
        // blocked without anybody in it.
        if (blockedDoor >= 0) {
            busWithBlockingPassenger->UnblockDoor(blockedDoor);
        }
    }
    blockingPassenger.Reset();
    busWithBlockingPassenger.Reset();
    blockedDoor = -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Getting off

void PassengerManager::ForgetSeat(const PassengerComponent& passenger) {
    // Searches by passenger because the map is keyed by seat. Frees the place and sets
    // `seatsFreed`, which later makes `Update` offer seats to those standing. The erase
    // invalidates the iterator, hence the return right after it.
    for (auto it = passengersInBus.begin(); it != passengersInBus.end(); ++it) {
        if (it->second == passenger) {
            if (passengerSeatManager) {
                passengerSeatManager->SetSeatUnused(it->first);
            }
            passengersInBus.erase(it);
            seatsFreed = true;
            NotifyPropertyChanged("AmountOfPassengersInBus");
            return;
        }
    }
}

// Only starts the timed run, replacing one in progress; `AdvanceUnboarding` does the work.
void PassengerManager::UnboardPassengers(int count, Engine::Ref<BusStop> stop) {
    unboarding = Unboarding{count, UnboardDelay, std::move(stop)};
}

void PassengerManager::UnboardPassengerInBus() {
    if (!currentBus) {
        return;
    }
    const auto openDoors = currentBus->GetOpenDoors();
    // Takes the first passenger in the map's order, passing over the one in
    // `PreventUnboardingTarget`. If that is the only one left, nobody gets off.
    auto candidate = std::ranges::find_if(passengersInBus, [this](const auto& entry) {
        return entry.second && !(PreventUnboardingTarget && entry.second == PreventUnboardingTarget);
    });
    if (candidate == passengersInBus.end() || openDoors.empty()) {
        return;
    }
    // A copy of the reference, as `ForgetSeat` erases the map entry that `candidate` points to.
    Engine::Ref<PassengerComponent> passenger = candidate->second;
    const int door = openDoors[static_cast<size_t>(GameRandom().Below(static_cast<int>(openDoors.size())))];
    auto doorObject = currentBus->GetDoorTransform(door);
    const glm::vec3 doorPosition = doorObject ? doorObject->GetTransform().Position() : currentBus->GetTransform().Position();
    glm::vec3 target = doorPosition;
    // The fallback is an argument of `value_or`, so it is drawn and probed each time, even when a
    // free spot was found.
    if (currentBusstop) {
        // Without a free spot the passenger still walks into the stop's area, never to the world's origin.
        target =
            GetValidPassengerSpawnPoint(*currentBusstop, SpawnTries).value_or(GroundPoint(currentBusstop->GetRandomPointInSpawnVolume()));
    }
    passenger->TeleportToBusDoorAndWalk(doorPosition, target);
    ForgetSeat(*passenger);
}

// Lets a particular seated passenger out at given positions, without needing a stop; anybody not
// seated is left alone.
void PassengerManager::UnboardPassenger(PassengerComponent& passenger, const glm::vec3& doorPos, const glm::vec3& endPos) {
    const bool seated = std::ranges::any_of(passengersInBus, [&](const auto& entry) { return entry.second == passenger; });
    if (!seated) {
        return;
    }
    // Set before the collider is switched on, so that `OnCollision` finds it at the first contact.
    passenger.DespawnOnCollision = true;
    passenger.TeleportToBusDoorAndWalk(doorPos, endPos);
    passenger.SetColliderActive(true);
    ForgetSeat(passenger);
    if (PreventUnboardingTarget == passenger) {
        PreventUnboardingTarget.Reset();
    }
}

// Runs in two phases. The first wait, `UnboardDelay`, passes without anybody getting off; after
// that, at most one passenger leaves per `UnboardInterval`. Ending normally starts boarding and
// raises `OnUnboardPassengersDone`.
void PassengerManager::AdvanceUnboarding(float seconds) {
    if (!unboarding) {
        return;
    }
    unboarding->wait -= seconds;
    if (unboarding->wait > 0.0f) {
        return;
    }
    auto finish = [this] {
        // The stop is copied out before the reset destroys it. The reset comes before the calls,
        // so a listener that starts a new run does not have it wiped out again.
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
    // Adding instead of assigning carries the overshoot over: if the interval were 1 s and `wait`
    // stood at -0.02, the next wait would be 0.98.
    unboarding->wait += UnboardInterval;
    Engine::Ref<Bus> bus = currentBusstop ? currentBusstop->GetCurrentBus() : Engine::Ref<Bus>();
    const bool serving = bus && bus->CurrentRoute() && bus->CurrentRoute()->IsServingStop();
    // Gives the run up without boarding or the event when the stop or its bus has gone, or when
    // doors are open while the route is not serving the stop. Shut doors are no reason to stop:
    // the run tries again after the next interval.
    if (!currentBusstop || !bus || (bus->IsAnyDoorOpen() && bus->CurrentRoute() && !serving)) {
        unboarding.reset();
        return;
    }
    if (bus->IsAnyDoorOpen()) {
        UnboardPassengerInBus();
        // Counts down even if nobody could leave, so a run for 3 with a single passenger aboard
        // still ends after three turns.
        --unboarding->left;
    }
    if (unboarding->left <= 0) {
        finish();
    }
}

void PassengerManager::SitDownStanding() {
    // Cleared at once, so standing passengers are not looked at again until another seat is given
    // up.
    seatsFreed = false;
    if (!passengerSeatManager || !currentBus) {
        return;
    }
    // Listed first, because the moves below erase from and add to the map being read here.
    std::vector<std::pair<int, Engine::Ref<PassengerComponent>>> standing;
    for (const auto& [id, passenger] : passengersInBus) {
        if (const SeatTransform* place = passengerSeatManager->Seat(id); passenger && place && place->isStanding) {
            standing.emplace_back(id, passenger);
        }
    }
    for (const auto& [id, passenger] : standing) {
        std::optional<SeatTransform> seat = passengerSeatManager->TakeSeatNearest(*passengerSeatManager->Seat(id));
        if (!seat) {
            // The other part of the bus is merely ranked lower in that search, so no result means
            // no free seat anywhere, and the rest keep standing too.
            return;
        }
        // The old place is freed only once a seat is certain. The number aboard stays the same, so
        // no change is notified.
        passengerSeatManager->SetSeatUnused(id);
        passengersInBus.erase(id);
        passengersInBus[seat->SeatID] = passenger;
        passenger->TeleportToBusSeatAndSit(currentBus, *seat);
    }
}

void PassengerManager::Update() {
    // The order matters: figures that are ready join their lists first, then people get off and
    // those standing sit down, so `AssignDoors` at the end works with the current crowd and the
    // places just freed.
    StepPending();
    AdvanceUnboarding(Engine::Time::Delta());
    // Those standing wait until everybody getting off is out, then sit down.
    if (seatsFreed && !unboarding) {
        SitDownStanding();
    }
    if (currentBusstop && currentBus) {
        AssignDoors();
    }
}

}  // namespace Taviq::Kelvor
