#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <boost/describe/enum.hpp>

#include "framework/application/NotifyPropertyChangedBase.h"
#include "persistence/SaveManager.h"

namespace Taviq::Kelvor {

/// What a reported value does to the stored one; also the index of the slot it changes.
enum class TrackMode : int32_t { Increment = 0, Highest = 1, Lowest = 2, Latest = 3 };
BOOST_DESCRIBE_ENUM(TrackMode, Increment, Highest, Lowest, Latest)

/// The kinds of progress that flows report and objectives read.
enum class TrackType : int32_t {
    RouteDriven = 0,
    RouteRating = 1,
    MissionCompleted = 2,
    DriverLevel = 3,
    ManagementLevel = 4,
    DistrictLevel = 5,
    DistrictLevelSpecific = 6,
    BusLevel = 7,
    BusLevelSpecific = 8,
    BuyBus = 9,
    BuyBusSpecific = 10,
    BuyBusType = 11,
    BuyBusEngineType = 12,
    OwnBus = 13,
    OwnBusType = 14,
    BuyRoute = 15,
    BuyRouteSpecific = 16,
    BuyRouteTag = 17,
    BuyRouteDistrict = 18,
    ServeStop = 19,
    ServeStopSpecific = 20,
    ServeStopDistrict = 21,
    RouteDrivenSpecific = 22,
    RouteDrivenTag = 23,
    RouteDrivenDistrict = 24,
    RouteDrivenBus = 25,
    RouteDrivenBusType = 26,
    RouteDrivenBusEngineType = 27,
    RouteRatingSpecific = 28,
    RouteRatingTag = 29,
    RouteRatingDistrict = 30,
    OwnBusSpecific = 31,
    OwnBusEngineType = 32,
    OwnBusTypePercentage = 33,
    OwnBusEngineTypePercentage = 34,
    AssignBus = 35,
    AssignSpecificBus = 36,
    OwnBusUnique = 37,
    PaintBus = 38,  ///< a fleet bus painted in colours of its own
};
BOOST_DESCRIBE_ENUM(TrackType, RouteDriven, RouteRating, MissionCompleted, DriverLevel, ManagementLevel, DistrictLevel,
                    DistrictLevelSpecific, BusLevel, BusLevelSpecific, BuyBus, BuyBusSpecific, BuyBusType, BuyBusEngineType, OwnBus,
                    OwnBusType, BuyRoute, BuyRouteSpecific, BuyRouteTag, BuyRouteDistrict, ServeStop, ServeStopSpecific, ServeStopDistrict,
                    RouteDrivenSpecific, RouteDrivenTag, RouteDrivenDistrict, RouteDrivenBus, RouteDrivenBusType, RouteDrivenBusEngineType,
                    RouteRatingSpecific, RouteRatingTag, RouteRatingDistrict, OwnBusSpecific, OwnBusEngineType, OwnBusTypePercentage,
                    OwnBusEngineTypePercentage, AssignBus, AssignSpecificBus, OwnBusUnique, PaintBus)

/// The one store of a profile's progress values: a keyed table of 64-bit counters, saved whole with the profile.
class GameProgressionTracker : public Application::NotifyPropertyChangedBase, public IAsyncSaveLoadHandler {
public:
    static constexpr int64_t kLowestStart = std::numeric_limits<int64_t>::max();
    static constexpr std::string_view SaveKey = "GameProgressionTracks";

    /// One tracked value: a slot per mode.
    struct Track {
        TrackType trackType = TrackType::RouteDriven;
        std::string param;
        std::array<int64_t, 4> value{0, 0, kLowestStart, 0};

        [[nodiscard]] std::string Key() const { return MakeKey(trackType, param); }
    };

    /// "RouteDriven[]", "RouteDrivenTag[Nature]".
    [[nodiscard]] static std::string MakeKey(TrackType type, std::string_view param);

    /// Registers the tracker for the profile context.
    void Init(SaveManager& saveManager);

    void TrackValue(TrackType type, std::string_view param, TrackMode mode, int64_t value);
    /// Nothing when the key was never reported or the mode is not one of the four.
    [[nodiscard]] std::optional<int64_t> GetValue(TrackType type, TrackMode mode, std::string_view param) const;
    [[nodiscard]] int64_t GetValueRaw(TrackType type, TrackMode mode, std::string_view param) const;
    /// Clears the Increment, Highest and Lowest slots; Latest stays.
    void Reset();
    [[nodiscard]] const std::map<std::string, Track>& Tracks() const { return tracks; }

    /// Fails with `SaveFormatError` when a stored track is not four integers.
    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

private:
    std::map<std::string, Track> tracks;  ///< by key
};

}  // namespace Taviq::Kelvor
