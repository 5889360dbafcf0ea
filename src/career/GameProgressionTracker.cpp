/*
 * Keeps a table of tracks, each holding four 64-bit slots that TrackMode indexes directly.
 * TrackValue writes one slot, and GetValue and GetValueRaw read it back through the same MakeKey
 * text, so a type and parameter must be spelled alike on both sides. Loading replaces the whole
 * table and saving writes all of it, both for the profile context alone.
 */
#include "career/GameProgressionTracker.h"

#include "persistence/EnumNames.h"
#include "persistence/JsonCodec.h"

namespace Taviq::Kelvor {

namespace {

/// The stored form of a track; "value" must hold exactly four integers.
struct StoredTrack {
    TrackType trackType = TrackType::RouteDriven;
    std::string param;
    std::vector<int64_t> value;
    std::string Key;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField("trackType", &StoredTrack::trackType), JsonField("param", &StoredTrack::param),
                          JsonField("value", &StoredTrack::value), JsonField("Key", &StoredTrack::Key)};
    }
};

// GetValue uses the mode as an array index, so a number cast from elsewhere has to be rejected
// before it reaches the four slots.
bool IsMode(TrackMode mode) {
    auto index = static_cast<int32_t>(mode);
    return index >= 0 && index <= 3;
}

}  // namespace

std::string GameProgressionTracker::MakeKey(TrackType type, std::string_view param) { return fmt::format("{}[{}]", EnumText(type), param); }

void GameProgressionTracker::Init(SaveManager& saveManager) { saveManager.Register(SaveContext::Profile, *this); }

void GameProgressionTracker::TrackValue(TrackType type, std::string_view param, TrackMode mode, int64_t value) {
    std::string key = MakeKey(type, param);
    auto found = tracks.find(key);
    if (found == tracks.end()) {
        // A new track starts at 0, 0, kLowestStart, 0, so the first Lowest report wins:
        // min(kLowestStart, 7) stores 7.
        found = tracks.emplace(key, Track{type, std::string(param)}).first;
    }
    auto& slots = found->second.value;
    switch (mode) {
        case TrackMode::Increment:
            slots[0] += value;
            break;
        case TrackMode::Highest:
            slots[1] = std::max(slots[1], value);
            break;
        case TrackMode::Lowest:
            slots[2] = std::min(slots[2], value);
            break;
        case TrackMode::Latest:
            slots[3] = value;
            break;
    }
    NotifyPropertyChanged("tracks");
}

std::optional<int64_t> GameProgressionTracker::GetValue(TrackType type, TrackMode mode, std::string_view param) const {
    auto found = tracks.find(MakeKey(type, param));
    if (found == tracks.end() || !IsMode(mode)) {
        return std::nullopt;
    }
    return found->second.value[static_cast<size_t>(mode)];
}

// An unknown key gives 0, but the Lowest slot of a known key that had no Lowest report gives
// kLowestStart.
int64_t GameProgressionTracker::GetValueRaw(TrackType type, TrackMode mode, std::string_view param) const {
    return GetValue(type, mode, param).value_or(0);
}

// The entries stay in the map, so GetValue still finds a key after a reset and returns its cleared
// slots.
void GameProgressionTracker::Reset() {
    for (auto& [key, track] : tracks) {
        track.value[0] = 0;
        track.value[1] = 0;
        track.value[2] = kLowestStart;
    }
}

Engine::Task<> GameProgressionTracker::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    std::map<std::string, StoredTrack> stored;
    container->TryReadEntry(SaveKey, stored);
    // The new table is built aside, so a malformed track throws while the current tracks are still
    // whole.
    std::map<std::string, Track> loaded;
    for (const auto& [name, entry] : stored) {
        if (entry.value.size() != 4) {
            throw SaveFormatError(fmt::format("{}: {}: expected four values, found {}", SaveKey, name, entry.value.size()));
        }
        Track track{entry.trackType, entry.param};
        std::ranges::copy(entry.value, track.value.begin());
        // The key is rebuilt from type and parameter; neither the stored name nor the stored "Key"
        // decides where the track lands. Two entries with the same pair collapse into the later
        // one.
        loaded.insert_or_assign(track.Key(), std::move(track));
    }
    tracks = std::move(loaded);
    NotifyPropertyChanged("tracks");
}

Engine::Task<> GameProgressionTracker::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    std::map<std::string, StoredTrack> stored;
    for (const auto& [key, track] : tracks) {
        stored.emplace(key, StoredTrack{track.trackType, track.param, {track.value.begin(), track.value.end()}, key});
    }
    container->WriteEntry(SaveKey, stored);
}

}  // namespace Taviq::Kelvor
