#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/DateTime.h"
#include "persistence/SerializableTypes.h"
#include "persistence/StorageContainer.h"

namespace Taviq::Kelvor {

/// The summary of a profile slot: what the profile cards show without loading the profile, and whether the slot
/// is copied to the cloud. One lives in memory per slot and in the slot's summary file.
class ProfileMetaInfo {
public:
    static constexpr std::string_view NameKey = "Name";
    static constexpr std::string_view LogoKey = "Logo";
    static constexpr std::string_view AvatarKey = "Avatar";
    static constexpr std::string_view ProgressKey = "Progress";
    static constexpr std::string_view LevelKey = "Level";
    static constexpr std::string_view MoneyKey = "Monney";
    static constexpr std::string_view CreateTimeKey = "CreateTime";
    static constexpr std::string_view LastSaveTimeKey = "LastSaveTime";
    static constexpr std::string_view PlayTimeKey = "PlayTime";
    static constexpr std::string_view PrimaryColorKey = "PrimaryColor";
    static constexpr std::string_view SecondaryColorKey = "SecondaryColor";
    static constexpr std::string_view IsCloudSaveKey = "IsCloudSave";

    bool Valid = false;               ///< the slot holds a profile; not stored
    std::optional<std::string> Name;  ///< company name
    int32_t Logo = 0;                 ///< company logo index, -1 none
    int32_t Avatar = 0;               ///< company avatar index, -1 none
    float Progress = 0;               ///< carried as loaded
    int32_t Level = 0;                ///< driver level
    int64_t Money = 0;                ///< company money
    DateTime CreateTime;              ///< carried as loaded
    DateTime LastSaveTime;            ///< local time of the last refresh
    Ticks PlayTime{0};                ///< play time of the profile
    std::optional<SerializableColor> PrimaryColor;
    std::optional<SerializableColor> SecondaryColor;
    bool IsCloudSave = false;  ///< the slot's files are copied to the cloud

    /// Fills the summary from an open summary file, or from the empty container (which leaves it invalid).
    void Load(IStorageContainerRead& container);
    /// Writes the twelve keys.
    void Save(IStorageContainerWrite& container) const;
};

}  // namespace Taviq::Kelvor
