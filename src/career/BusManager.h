#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "framework/application/NotifyPropertyChangedBase.h"
#include "persistence/Guid.h"
#include "persistence/SaveManager.h"
#include "persistence/SerializableTypes.h"
#include "vehicle/BusCustomization.h"
#include "vehicle/BusData.h"

namespace Engine {
class Random;
}

namespace Taviq::Kelvor {

class CompanyCustomizationManager;
class ExperienceManager;
class GameProgressionTracker;
class UnlockManager;

/// The save form of a bus's look; the colours may be absent in older files.
struct StoredBusCustomization {
    std::string Name;
    bool OverrideCompanySkin = false;
    int32_t SkinId = 0;
    bool OverrideColor = false;
    std::optional<SerializableColor> PrimaryColor;
    std::optional<SerializableColor> SecondaryColor;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField("Name", &StoredBusCustomization::Name),
                          JsonField("OverrideCompanySkin", &StoredBusCustomization::OverrideCompanySkin),
                          JsonField("SkinId", &StoredBusCustomization::SkinId),
                          JsonField("OverrideColor", &StoredBusCustomization::OverrideColor),
                          JsonField("PrimaryColor", &StoredBusCustomization::PrimaryColor),
                          JsonField("SecondaryColor", &StoredBusCustomization::SecondaryColor)};
    }
};

/// One bus the company owns.
struct FleetBus {
    Taviq::Kelvor::Guid Guid;  ///< identity in the fleet
    BusID ID = BusID::None;
    int32_t Level = 1;
    int32_t Experience = 0;
    BusCustomization Customization;

    FleetBus() = default;
    /// A new bus of that model, named after it; the empty GUID for `None`.
    explicit FleetBus(BusID model);
    FleetBus(BusID model, BusCustomization customization);
    [[nodiscard]] static FleetBus Empty() { return FleetBus(BusID::None); }

    [[nodiscard]] bool IsValid() const { return !Guid.IsEmpty() && ID != BusID::None; }
    bool operator==(const FleetBus& other) const;
    [[nodiscard]] StoredBusCustomization StoredLook() const;
    void SetStoredLook(StoredBusCustomization look);
    /// The model by its name; a name this game does not know reads as `None`, so the bus is dropped on loading
    /// rather than failing the whole profile.
    [[nodiscard]] std::string StoredModel() const;
    void SetStoredModel(std::string name);
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("Guid", &FleetBus::Guid),
                          JsonProperty("ID", &FleetBus::StoredModel, &FleetBus::SetStoredModel),
                          JsonField("Level", &FleetBus::Level),
                          JsonField("Experience", &FleetBus::Experience),
                          JsonProperty("Customization", &FleetBus::StoredLook, &FleetBus::SetStoredLook),
                          JsonGetter("IsValid", &FleetBus::IsValid)};
    }
};

/// The fleet and its active bus, saved whole under "Fleet".
struct FleetData {
    Guid ActiveBus;
    std::vector<FleetBus> FleetBuses;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField("ActiveBus", &FleetData::ActiveBus), JsonField("FleetBuses", &FleetData::FleetBuses)};
    }
};

/// Which of a bus's two colours is painted.
enum class CustomisationColor : int32_t { None = 0, Primary = 1, Secondary = 2 };
BOOST_DESCRIBE_ENUM(CustomisationColor, None, Primary, Secondary)

/// The buses the company owns, the active one among them, and the bus catalogue for everybody else. The fleet has
/// two slots per driver level.
class BusManager : public Application::NotifyPropertyChangedBase, public IAsyncSaveLoadHandler {
public:
    static constexpr std::string_view SaveKey = "Fleet";
    enum class BusAddResult : int32_t { Sucess = 0, OutOfSlots = 1 };
    enum class BusRemoveResult : int32_t { Success = 0, LastBus = 1 };

    struct Services {
        ExperienceManager* experience = nullptr;
        CompanyCustomizationManager* customization = nullptr;
        GameProgressionTracker* tracker = nullptr;  ///< hears of painted buses; may be null
        UnlockManager* unlocks = nullptr;           ///< which models are open; every one is without it
    };

    /// `catalogue`: every model on sale, in catalogue order.
    void InitDependencies(std::vector<BusData> catalogue, Services services);
    void Init(SaveManager& saveManager);

    [[nodiscard]] const std::vector<BusData>& BusList() const { return busDB; }
    [[nodiscard]] std::optional<BusData> GetBusData(BusID bus) const;
    /// For generated daily quests: a model of the catalogue that is unlocked, drawn evenly; none when none is.
    [[nodiscard]] std::optional<BusData> GetRandomAvailableBusData(Engine::Random& random) const;
    /// A kind of bus among the unlocked models', each kind as likely however many models have it.
    [[nodiscard]] std::optional<BusType> GetRandomAvailableBusType(Engine::Random& random) const;
    /// The same for the engines.
    [[nodiscard]] std::optional<BusEngineType> GetRandomAvailableBusEngineType(Engine::Random& random) const;

    [[nodiscard]] bool HasActiveBus() const { return !fleetData.ActiveBus.IsEmpty(); }
    [[nodiscard]] const Guid& ActiveBusGuid() const { return fleetData.ActiveBus; }
    void SetActiveBusGuid(const Guid& guid);
    [[nodiscard]] FleetBus ActiveBus() const;
    [[nodiscard]] const std::vector<FleetBus>& FleetBuses() const { return fleetData.FleetBuses; }
    [[nodiscard]] int32_t FleetBusCount() const { return static_cast<int32_t>(fleetData.FleetBuses.size()); }
    [[nodiscard]] int32_t FleetBusCountUnique() const;
    [[nodiscard]] int32_t SlotCount() const;
    [[nodiscard]] bool IsFleetBus(const Guid& guid) const { return GetListPosition(guid) >= 0; }
    [[nodiscard]] FleetBus GetFleetBusByGuid(const Guid& guid) const;
    [[nodiscard]] int32_t GetListPosition(const Guid& guid) const;
    [[nodiscard]] int32_t GetFleetBusCount(BusID bus) const;
    [[nodiscard]] int32_t GetFleetBusCount(BusType type) const;
    [[nodiscard]] int32_t GetFleetBusCount(BusEngineType type) const;
    /// Share of the fleet, 0 to 1; 0 for an empty fleet.
    [[nodiscard]] float GetFleetBusPercentage(BusType type) const;
    [[nodiscard]] float GetFleetBusPercentage(BusEngineType type) const;

    BusAddResult AddNewBusToFleet(BusID model, bool makeActive, bool notifyPropertyChanged);
    void NotifyBusAddedToFleet() { NotifyPropertyChanged("AddNewBusToFleet"); }
    /// The last bus cannot be sold.
    BusRemoveResult RemoveBusFromFleet(const FleetBus& bus);
    bool EnsureActiveBus(bool allowCreation, BusID createBusId);
    void SetDefaultData();
    /// Paints one of the bus's two colours; a new colour counts as a painted bus in the progress table.
    void SetFleetBusCustomColor(const Guid& guid, CustomisationColor which, const SerializableColor& color);
    /// Paints one colour from the company colour catalogue; -1, or an identifier the catalogue lacks, puts the bus
    /// back in the manufacturer's paint.
    void SetFleetBusCustomColor(const Guid& guid, CustomisationColor which, int32_t colorId);
    /// Gives a bus the company's own two colours, as founding does: that is the livery it comes in, not a repaint,
    /// so the progress table is not told.
    void SetFleetBusLivery(const Guid& guid, const SerializableColor& primary, const SerializableColor& secondary);

    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

private:
    /// The models of the catalogue that are unlocked, in catalogue order.
    [[nodiscard]] std::vector<BusData> AvailableBuses() const;
    void RefreshFleetData();

    std::vector<BusData> busDB;
    int32_t activeBusIndex = -1;
    FleetData fleetData;
    Services services;
};

}  // namespace Taviq::Kelvor
