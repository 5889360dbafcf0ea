#include "persistence/ProfileMetaInfo.h"

#include <cmath>

namespace Taviq::Kelvor {
namespace {

// Colours are read as the engine's colour, so a stored "r" matches as well as "R". A null colour (a summary of a
// company that never chose one) reads as (0, 0, 0, 0) instead of failing the whole summary.
SerializableColor ReadColor(IStorageContainerRead& container, std::string_view key) {
    auto stored = StorrageContainerUtil::ReadEntry<std::optional<StoredEngineColor>>(container, key);
    if (!stored) {
        return {};
    }
    return {stored->r, stored->g, stored->b, stored->a};
}

}  // namespace

void ProfileMetaInfo::Load(IStorageContainerRead& container) {
    using StorrageContainerUtil::ReadEntry;
    Valid = StorrageContainerUtil::HasData(container);
    Name = ReadEntry<std::optional<std::string>>(container, NameKey);
    Logo = ReadEntry<int32_t>(container, LogoKey, -1);
    Avatar = ReadEntry<int32_t>(container, AvatarKey, -1);
    Progress = ReadEntry<float>(container, ProgressKey);
    Level = ReadEntry<int32_t>(container, LevelKey, -1);
    Money = ReadEntry<int64_t>(container, MoneyKey);
    CreateTime = ReadEntry<DateTime>(container, CreateTimeKey);
    LastSaveTime = ReadEntry<DateTime>(container, LastSaveTimeKey);
    double seconds = ReadEntry<double>(container, PlayTimeKey);
    double ticks = std::nearbyint(seconds * DateTime::kTicksPerSecond);  // half a tick goes to the even one
    if (!std::isfinite(ticks) || std::abs(ticks) > 9.2e18) {
        throw SaveFormatError(fmt::format("{}: {} s is no play time", PlayTimeKey, seconds));
    }
    PlayTime = Ticks(static_cast<int64_t>(ticks));
    PrimaryColor = ReadColor(container, PrimaryColorKey);
    SecondaryColor = ReadColor(container, SecondaryColorKey);
    IsCloudSave = ReadEntry<bool>(container, IsCloudSaveKey);
}

void ProfileMetaInfo::Save(IStorageContainerWrite& container) const {
    container.WriteEntry(NameKey, Name);
    container.WriteEntry(LogoKey, Logo);
    container.WriteEntry(AvatarKey, Avatar);
    container.WriteEntry(ProgressKey, Progress);
    container.WriteEntry(LevelKey, Level);
    container.WriteEntry(MoneyKey, Money);
    container.WriteEntry(CreateTimeKey, CreateTime);
    container.WriteEntry(LastSaveTimeKey, LastSaveTime);
    container.WriteEntry(PlayTimeKey, static_cast<double>(PlayTime.count()) / DateTime::kTicksPerSecond);
    container.WriteEntry(PrimaryColorKey, PrimaryColor);
    container.WriteEntry(SecondaryColorKey, SecondaryColor);
    container.WriteEntry(IsCloudSaveKey, IsCloudSave);
}

}  // namespace Taviq::Kelvor
