#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <boost/describe/enum.hpp>

#include "framework/application/NotifyPropertyChangedBase.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/SaveManager.h"
#include "routes/RouteData.h"
#include "services/AnalyticsSystem.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class CompanyManager;
class GameProgressionTracker;
class RevealManager;
class RouteManager;
enum class TrackType : int32_t;

/// How much XP each level takes.
struct XPTable {
    std::vector<int64_t> Levels;      ///< ascending; entry i is the total at which level i + 1 begins
    int32_t PostTableMaxLevel = 0;    ///< above the entry count: levels go on past the table up to this one
    int64_t PostTableXPPerLevel = 0;  ///< XP per level past the table

    /// The highest level: past the table when it goes on, else the entry count.
    [[nodiscard]] int32_t HighestLevel() const;
    /// The total XP at which `level` begins, `level` from 1 to `HighestLevel`.
    [[nodiscard]] int64_t TotalForLevel(int32_t level) const;
};

/// Who gains XP in `ApplyXP`.
enum class ExperienceTarget : int32_t { None = 0, Driver = 1, Managment = 2, BusType = 3, District = 4 };
BOOST_DESCRIBE_ENUM(ExperienceTarget, None, Driver, Managment, BusType, District)

/// What the screens read of an XP track: the live one or the copy that a reveal counts up.
class IExperienceInfo {
public:
    virtual ~IExperienceInfo() = default;
    [[nodiscard]] virtual bool MaxLevel() const = 0;
    [[nodiscard]] virtual int32_t Level() const = 0;
    [[nodiscard]] virtual int64_t TotalXP() const = 0;
    /// XP gained within the present level.
    [[nodiscard]] virtual int64_t LevelXP() const = 0;
    [[nodiscard]] virtual int64_t NextLevelTotalXP() const = 0;
    /// XP the present level's step takes.
    [[nodiscard]] virtual int64_t NextLevelXP() const = 0;
    [[nodiscard]] virtual int64_t NextLevelMissingXP() const = 0;
};

/// The level state of one XP track.
class ExperienceInfo : public Application::NotifyPropertyChangedBase, public IExperienceInfo {
public:
    ExperienceInfo() = default;
    ExperienceInfo(int64_t totalXP, XPTable table);

    /// Recomputes every value from the total; answers the levels gained.
    int32_t UpdateData();
    void ApplyXP(int64_t xp);
    void Reset();

    [[nodiscard]] bool MaxLevel() const override { return maxLevel; }
    [[nodiscard]] int32_t Level() const override { return level; }
    [[nodiscard]] int64_t TotalXP() const override { return totalXP; }
    [[nodiscard]] int64_t LevelXP() const override { return levelXP; }
    [[nodiscard]] int64_t NextLevelTotalXP() const override { return nextLevelTotalXP; }
    [[nodiscard]] int64_t NextLevelXP() const override { return nextLevelXP; }
    [[nodiscard]] int64_t NextLevelMissingXP() const override { return nextLevelMissingXP; }
    [[nodiscard]] const XPTable& Table() const { return table; }

private:
    void ApplyPostTable();

    XPTable table;
    bool maxLevel = false;
    int32_t level = 0;
    int64_t totalXP = 0;
    int64_t levelXP = 0;
    int64_t nextLevelTotalXP = 0;
    int64_t nextLevelXP = 0;
    int64_t nextLevelMissingXP = 0;
};

/// Tuning of the experience tracks.
struct ExperienceSettings {
    XPTable commonXPTable;         ///< the driver, every bus model and every district
    XPTable reputationXPTable;     ///< the management
    int32_t levelUpMoney = 50000;  ///< money units paid per management level gained
    float scaleFactor = 0.5f;      ///< weight of a route that is not fully staffed in the reputation

    /// Reads the tables' JSON form; what cannot be read is logged and keeps its default.
    [[nodiscard]] static ExperienceSettings FromJson(std::string_view text);
};

/// The XP tracks of the driver, the management, each bus model and each district, saved with the profile.
class ExperienceManager : public Application::NotifyPropertyChangedComponent, public IAsyncSaveLoadHandler, public IProfileMetaDataSource {
public:
    /// Where its reports go: the analytics of the moment.
    AnalyticsLink analytics;
    struct Services {
        GameProgressionTracker* tracker = nullptr;
        CompanyManager* company = nullptr;
        RouteManager* routes = nullptr;
        RevealManager* reveals = nullptr;  ///< shows the money of management level-ups; may be null
    };

    explicit ExperienceManager(ExperienceSettings settings = {});
    void InitDependencies(Services services);
    /// Registers the profile handlers and starts from zero tracks.
    void Init(SaveManager& saveManager);

    [[nodiscard]] const ExperienceInfo& DriverInfo() const { return driverInfo; }
    [[nodiscard]] const ExperienceInfo& ManagmentInfo() const { return managmentInfo; }
    [[nodiscard]] const ExperienceSettings& Settings() const { return settings; }

    /// Driver and management only; false for other targets.
    bool ApplyXP(ExperienceTarget target, int64_t xp);
    /// Raises the driver's record level by level, by the XP each level misses, until it reaches `level` or the
    /// table's end; no level-up is tracked and none is paid (support's restore of lost progress). Notifies
    /// "DriverInfo" when it changed anything.
    void RaiseDriverRecord(int32_t level);
    /// Adds `xp` straight to the driver's and the management's records: no level-up is tracked and none is paid (a
    /// sandbox company starts at the top). Notifies "DriverInfo" and "ManagmentInfo".
    void ApplyXPWithoutRewards(int64_t xp);
    bool ApplyXP(BusID bus, int64_t xp);
    bool ApplyXP(DistrictID district, int64_t xp);

    /// The stored track, or a zero track that is not stored.
    [[nodiscard]] ExperienceInfo GetBusExperienceInfo(BusID bus) const;
    [[nodiscard]] ExperienceInfo GetDistrictExperienceInfo(DistrictID district) const;
    [[nodiscard]] const std::map<BusID, ExperienceInfo>& BusXP() const { return busXP; }
    [[nodiscard]] const std::map<DistrictID, ExperienceInfo>& DistrictXP() const { return districtXP; }

    [[nodiscard]] int64_t CalculateAverageRatingFromAssignedBusses() const;
    [[nodiscard]] int64_t CalculateReputationFromAssignedBusses() const;

    /// The slot summary shows the driver level.
    void UpdateMetaData(ProfileMetaInfo& meta) override { meta.Level = driverInfo.Level(); }

    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;
    /// After the whole profile has loaded: makes sure the tracker knows the current levels.
    void OnProfileLoaded();

private:
    void TrackLevelUp(TrackType type, std::string_view param, int32_t gained, int32_t level);
    void TrackLoadedLevel(TrackType type, int32_t level);

    ExperienceSettings settings;
    Services services;
    ExperienceInfo managmentInfo;
    ExperienceInfo driverInfo;
    std::map<BusID, ExperienceInfo> busXP;
    std::map<DistrictID, ExperienceInfo> districtXP;
};

}  // namespace Taviq::Kelvor
