/*
 * Keeps the company's fleet and answers questions about it and about the bus catalogue. Buses are
 * found by their GUID, while the model identifier links a bus to its catalogue entry. Changes go
 * into `fleetData`; when the list or the active bus changes, RefreshFleetData() recomputes the
 * cached `activeBusIndex`, and listeners are then told through NotifyPropertyChanged. The fleet is
 * stored as one entry of the profile save, and loading filters it before it replaces the current
 * one. The services are optional, and each use of them has a fallback for null.
 */
#include "career/BusManager.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "career/CompanyCustomizationManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "career/UnlockManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {

// The member `Guid` hides the type of the same name, which is why the empty value is written with
// its full qualification. The name starts as the model's enum text.
FleetBus::FleetBus(BusID model) : Guid(model == BusID::None ? Taviq::Kelvor::Guid() : Guid::NewGuid()), ID(model) {
    Customization.Name = model == BusID::None ? std::string() : EnumText(model);
}

// Compares the whole content, so the same bus before and after a repaint is unequal. To ask
// whether two values mean the same bus, compare the GUIDs, as the fleet methods do.
bool FleetBus::operator==(const FleetBus& other) const {
    const BusCustomization& a = Customization;
    const BusCustomization& b = other.Customization;
    return Guid == other.Guid && ID == other.ID && Level == other.Level && Experience == other.Experience && a.Name == b.Name &&
           a.OverrideCompanySkin == b.OverrideCompanySkin && a.SkinId == b.SkinId && a.OverrideColor == b.OverrideColor &&
           a.PrimaryColor == b.PrimaryColor && a.SecondaryColor == b.SecondaryColor;
}

StoredBusCustomization FleetBus::StoredLook() const {
    // Filled by position, so this order must match the declaration of StoredBusCustomization.
    // Swapping the two colours or the two flags would still compile.
    return {Customization.Name,          Customization.OverrideCompanySkin, Customization.SkinId,
            Customization.OverrideColor, Customization.PrimaryColor,        Customization.SecondaryColor};
}

void FleetBus::SetStoredLook(StoredBusCustomization look) {
    Customization.Name = std::move(look.Name);
    Customization.OverrideCompanySkin = look.OverrideCompanySkin;
    Customization.SkinId = look.SkinId;
    Customization.OverrideColor = look.OverrideColor;
    // A colour missing from the save becomes a default-constructed one.
    Customization.PrimaryColor = look.PrimaryColor.value_or(SerializableColor());
    Customization.SecondaryColor = look.SecondaryColor.value_or(SerializableColor());
}

std::string FleetBus::StoredModel() const { return EnumText(ID); }

void FleetBus::SetStoredModel(std::string name) {
    auto model = EnumFromName<BusID>(name);
    if (!model) {
        Engine::Log::Warning("The fleet's bus {} is of the unknown model \"{}\" and leaves the fleet", Guid.ToString(), name);
    }
    // `None` makes IsValid() false, and that is what HandleLoad() filters on.
    ID = model.value_or(BusID::None);
}

// Delegates for a fresh GUID, then replaces the whole look, including the name the other
// constructor gave.
FleetBus::FleetBus(BusID model, BusCustomization customization) : FleetBus(model) { Customization = std::move(customization); }

// The services are kept as plain pointers, so the objects behind them must outlive their use here.
void BusManager::InitDependencies(std::vector<BusData> catalogue, Services wired) {
    busDB = std::move(catalogue);
    services = wired;
}

void BusManager::Init(SaveManager& saveManager) { saveManager.Register(SaveContext::Profile, *this); }

std::optional<BusData> BusManager::GetBusData(BusID bus) const {
    // Returns a copy of the entry, or nothing for a model that the catalogue lacks.
    auto found = std::ranges::find(busDB, bus, &BusData::busID);
    return found == busDB.end() ? std::nullopt : std::optional<BusData>(*found);
}

namespace {

template <class T>
std::optional<T> PickEvenly(const std::vector<T>& values, Engine::Random& random) {
    // An empty list has no index to draw, so it is answered before the random generator is used.
    if (values.empty()) {
        return std::nullopt;
    }
    return values[static_cast<size_t>(random.Below(static_cast<int>(values.size())))];
}

/// The values in the order first seen, each once.
template <class T, class F>
std::vector<T> Distinct(const std::vector<BusData>& buses, F value) {
    std::vector<T> distinct;
    for (const BusData& bus : buses) {
        // A linear search needs nothing but equality and keeps the first-seen order. Kinds A, A, B
        // become A, B, so each is drawn half the time instead of two thirds against one third.
        if (std::ranges::find(distinct, value(bus)) == distinct.end()) {
            distinct.push_back(value(bus));
        }
    }
    return distinct;
}

}  // namespace

std::vector<BusData> BusManager::AvailableBuses() const {
    std::vector<BusData> open;
    std::ranges::copy_if(busDB, std::back_inserter(open),
                         [this](const BusData& bus) { return services.unlocks == nullptr || services.unlocks->IsUnlocked(bus.busID); });
    return open;
}

std::optional<BusData> BusManager::GetRandomAvailableBusData(Engine::Random& random) const { return PickEvenly(AvailableBuses(), random); }

std::optional<BusType> BusManager::GetRandomAvailableBusType(Engine::Random& random) const {
    return PickEvenly(Distinct<BusType>(AvailableBuses(), [](const BusData& bus) { return bus.busType; }), random);
}

std::optional<BusEngineType> BusManager::GetRandomAvailableBusEngineType(Engine::Random& random) const {
    return PickEvenly(Distinct<BusEngineType>(AvailableBuses(), [](const BusData& bus) { return bus.busEngineType; }), random);
}

void BusManager::SetActiveBusGuid(const Guid& guid) {
    // Setting the same GUID again is silent: no refresh and no notification.
    if (guid == fleetData.ActiveBus) {
        return;
    }
    fleetData.ActiveBus = guid;
    RefreshFleetData();
    NotifyPropertyChanged("ActiveBusGuid");
}

// Returns a copy, so edits to it do not reach the fleet. When the cached index is out of range the
// result is the empty bus, whose IsValid() is false.
FleetBus BusManager::ActiveBus() const {
    if (activeBusIndex >= 0 && activeBusIndex < FleetBusCount()) {
        return fleetData.FleetBuses[static_cast<size_t>(activeBusIndex)];
    }
    return FleetBus::Empty();
}

int32_t BusManager::FleetBusCountUnique() const {
    // The set drops repeats: two buses of one model and one of another count as 2.
    std::set<BusID> models;
    for (const FleetBus& bus : fleetData.FleetBuses) {
        models.insert(bus.ID);
    }
    return static_cast<int32_t>(models.size());
}

// Driver level 3 gives 6 slots. Without the experience service the answer is 2, the same as for
// level 1.
int32_t BusManager::SlotCount() const { return services.experience ? services.experience->DriverInfo().Level() * 2 : 2; }

FleetBus BusManager::GetFleetBusByGuid(const Guid& guid) const {
    int32_t index = GetListPosition(guid);
    return index < 0 ? FleetBus::Empty() : fleetData.FleetBuses[static_cast<size_t>(index)];
}

// Gives -1 for a GUID that is not in the fleet. The position holds only until the list changes,
// since removing a bus shifts those behind it.
int32_t BusManager::GetListPosition(const Guid& guid) const {
    auto found = std::ranges::find(fleetData.FleetBuses, guid, &FleetBus::Guid);
    return found == fleetData.FleetBuses.end() ? -1 : static_cast<int32_t>(found - fleetData.FleetBuses.begin());
}

int32_t BusManager::GetFleetBusCount(BusID bus) const {
    return static_cast<int32_t>(std::ranges::count(fleetData.FleetBuses, bus, &FleetBus::ID));
}

int32_t BusManager::GetFleetBusCount(BusType type) const {
    return static_cast<int32_t>(std::ranges::count_if(fleetData.FleetBuses, [&](const FleetBus& bus) {
        // The type is not stored with the bus but looked up in the catalogue; a bus whose model is
        // missing there counts for no type.
        auto data = GetBusData(bus.ID);
        return data && data->busType == type;
    }));
}

int32_t BusManager::GetFleetBusCount(BusEngineType type) const {
    return static_cast<int32_t>(std::ranges::count_if(fleetData.FleetBuses, [&](const FleetBus& bus) {
        auto data = GetBusData(bus.ID);
        return data && data->busEngineType == type;
    }));
}

float BusManager::GetFleetBusPercentage(BusType type) const {
    // Both counts are converted before dividing, because integer division would give 0 for 3 of 4
    // instead of 0.75. The test for an empty fleet avoids dividing by zero.
    return FleetBusCount() == 0 ? 0.0f : static_cast<float>(GetFleetBusCount(type)) / static_cast<float>(FleetBusCount());
}

float BusManager::GetFleetBusPercentage(BusEngineType type) const {
    return FleetBusCount() == 0 ? 0.0f : static_cast<float>(GetFleetBusCount(type)) / static_cast<float>(FleetBusCount());
}

BusManager::BusAddResult BusManager::AddNewBusToFleet(BusID model, bool makeActive, bool notifyPropertyChanged) {
    // The slot limit is enforced only on this path; the default fleet, EnsureActiveBus() and
    // loading do not consult it. At level 1 a third bus is refused, with nothing changed.
    if (FleetBusCount() >= SlotCount()) {
        return BusAddResult::OutOfSlots;
    }
    FleetBus bus(model);
    // Set even without a customization service, so a bus added here always starts with its own
    // colours switched on.
    bus.Customization.OverrideColor = true;
    if (services.customization) {
        services.customization->ApplyCompanyColors(bus.Customization);
    }
    fleetData.FleetBuses.push_back(bus);
    if (makeActive) {
        fleetData.ActiveBus = bus.Guid;
    }
    RefreshFleetData();
    // A caller that passes false can announce the bus later with NotifyBusAddedToFleet(), which
    // raises the same property name.
    if (notifyPropertyChanged) {
        NotifyPropertyChanged("AddNewBusToFleet");
    }
    return BusAddResult::Sucess;
}

BusManager::BusRemoveResult BusManager::RemoveBusFromFleet(const FleetBus& bus) {
    // Covers an empty fleet as well as a single bus. It also ensures that a bus is left for
    // front() below, as GUIDs are unique in the fleet.
    if (fleetData.FleetBuses.size() < 2) {
        return BusRemoveResult::LastBus;
    }
    bool wasActive = fleetData.ActiveBus == bus.Guid;
    std::erase_if(fleetData.FleetBuses, [&](const FleetBus& owned) { return owned.Guid == bus.Guid; });
    if (wasActive) {
        fleetData.ActiveBus = fleetData.FleetBuses.front().Guid;
    }
    // Needed even when another bus was removed: with the active bus at position 2, removing
    // position 0 moves it to 1.
    RefreshFleetData();
    NotifyPropertyChanged("RemoveBusFromFleet");
    return BusRemoveResult::Success;
}

// Returns false only when the fleet is empty and no bus may be created.
bool BusManager::EnsureActiveBus(bool allowCreation, BusID createBusId) {
    if (fleetData.FleetBuses.empty()) {
        if (!allowCreation) {
            return false;
        }
        fleetData.FleetBuses.emplace_back(createBusId);
    }
    SetActiveBusGuid(fleetData.FleetBuses.front().Guid);
    // SetActiveBusGuid() returns early when the GUID is unchanged, so the index is recomputed here
    // in either case.
    RefreshFleetData();
    return true;
}

void BusManager::SetDefaultData() {
    // Starting from an empty value also clears the old active GUID, which would match none of the
    // new buses.
    fleetData = {};
    for (BusID model : CompanyManager::DefaultBusList) {
        fleetData.FleetBuses.emplace_back(model);
        if (model == CompanyManager::DefaultBusActive) {
            // The GUIDs are generated anew on each call, so the active bus is recognised by its
            // model and its GUID is read from the entry just added.
            fleetData.ActiveBus = fleetData.FleetBuses.back().Guid;
        }
    }
    RefreshFleetData();
    NotifyPropertyChanged("SetDefaultData");
}

void BusManager::SetFleetBusCustomColor(const Guid& guid, CustomisationColor which, const SerializableColor& color) {
    int32_t index = GetListPosition(guid);
    if (index >= 0 && fleetData.FleetBuses[static_cast<size_t>(index)].IsValid() && which != CustomisationColor::None) {
        // Works on a copy that is written back once complete; `painted` refers into that copy, not
        // into the fleet.
        BusCustomization edited = fleetData.FleetBuses[static_cast<size_t>(index)].Customization;
        SerializableColor& painted = which == CustomisationColor::Primary ? edited.PrimaryColor : edited.SecondaryColor;
        // Has to be worked out before the colour and the flag are overwritten. Repainting in the
        // same colour does not count, but choosing the stored colour while the override is off
        // does, as the bus then leaves the manufacturer's paint.
        const bool changed = !edited.OverrideColor || !(painted == color);
        painted = color;
        edited.OverrideColor = true;
        fleetData.FleetBuses[static_cast<size_t>(index)].Customization = edited;
        if (changed && services.tracker) {
            services.tracker->TrackValue(TrackType::PaintBus, "", TrackMode::Increment, 1);
        }
    }
    // Raised whether or not a bus was found or altered, so listeners cannot take it as proof of a
    // change.
    NotifyPropertyChanged("SetFleetBusCustomColor");
}

void BusManager::SetFleetBusLivery(const Guid& guid, const SerializableColor& primary, const SerializableColor& secondary) {
    int32_t index = GetListPosition(guid);
    if (index >= 0 && fleetData.FleetBuses[static_cast<size_t>(index)].IsValid()) {
        BusCustomization& edited = fleetData.FleetBuses[static_cast<size_t>(index)].Customization;
        edited.PrimaryColor = primary;
        edited.SecondaryColor = secondary;
        edited.OverrideColor = true;
    }
    // Uses the same property name as the single-colour methods, so one listener hears of both
    // kinds of change.
    NotifyPropertyChanged("SetFleetBusCustomColor");
}

void BusManager::SetFleetBusCustomColor(const Guid& guid, CustomisationColor which, int32_t colorId) {
    int32_t index = GetListPosition(guid);
    if (index >= 0 && fleetData.FleetBuses[static_cast<size_t>(index)].IsValid()) {
        BusCustomization& edited = fleetData.FleetBuses[static_cast<size_t>(index)].Customization;
        SerializableColor color;
        // The order matters: the catalogue is asked only for an identifier other than -1 and when
        // the service exists. `color` is used further down only if the lookup succeeded.
        const bool known =
            colorId != -1 && services.customization != nullptr && services.customization->Catalogues().TryGetColor(colorId, color);
        // `None` also switches the override off here, whereas the overload that takes a colour
        // ignores it. The two stored colours are left as they are.
        if (!known || which == CustomisationColor::None) {
            edited.OverrideColor = false;
        } else {
            // Compared before the lines below overwrite the colours and the flag.
            const bool changed =
                !edited.OverrideColor || !((which == CustomisationColor::Primary ? edited.PrimaryColor : edited.SecondaryColor) == color);
            if (!edited.OverrideColor) {
                // Out of the manufacturer's paint: the colour not being chosen starts as the chosen one.
                edited.PrimaryColor = edited.SecondaryColor = color;
            }
            (which == CustomisationColor::Primary ? edited.PrimaryColor : edited.SecondaryColor) = color;
            // Set after the test above, which needs the old value. From the manufacturer's paint,
            // choosing red as primary gives red and red; choosing blue as secondary next gives red
            // and blue.
            edited.OverrideColor = true;
            if (changed && services.tracker) {
                services.tracker->TrackValue(TrackType::PaintBus, "", TrackMode::Increment, 1);
            }
        }
    }
    NotifyPropertyChanged("SetFleetBusCustomColor");
}

// Must run after each change to the list or to the active GUID, because ActiveBus() trusts the
// cached index. An active GUID that is not in the fleet gives -1.
void BusManager::RefreshFleetData() { activeBusIndex = GetListPosition(fleetData.ActiveBus); }

// The container is taken by value, so the coroutine holds its own share of it for as long as it
// runs.
Engine::Task<> BusManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    // Read into a local, so the current fleet stays untouched until the loaded one has been
    // filtered.
    FleetData stored;
    container->TryReadEntry(SaveKey, stored);
    // A model this game does not know cannot be driven or shown; such a bus is dropped rather than kept as a ghost.
    std::erase_if(stored.FleetBuses, [](const FleetBus& bus) { return !EnumMemberName(bus.ID) || !bus.IsValid(); });
    fleetData = std::move(stored);
    // The index is not part of the save; it is rebuilt here, and -1 then shows that the stored
    // active bus is not among those kept.
    RefreshFleetData();
    // An active bus that left the fleet would leave the company with nothing to drive: the first bus takes over.
    if (activeBusIndex < 0 && !fleetData.FleetBuses.empty()) {
        fleetData.ActiveBus = fleetData.FleetBuses.front().Guid;
        RefreshFleetData();
    }
    NotifyPropertyChanged("HandleLoadProfile");
}

Engine::Task<> BusManager::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    // Must use the same key as HandleLoad(). The list and the active GUID go out together, so they
    // cannot come from different saves.
    container->WriteEntry(SaveKey, fleetData);
}

}  // namespace Taviq::Kelvor
