/*
 * Resolves a stop ID to the name of its group through a catalogue shared by all callers. The first
 * call starts the load, and callers get no name until it has succeeded, so they have to ask again.
 */
#include "ui/drive/StopNames.h"

#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "persistence/Guid.h"
#include "routes/BusStopData.h"

namespace Taviq::Kelvor {
namespace {

/// The catalogue, asked for once per run.
struct Catalogue {
    Engine::AssetHandle<BusStopDatabase> handle;
    bool requested = false;
};
Engine::Global<Catalogue> catalogue;

}  // namespace

std::optional<std::string> StopDisplayName(const std::string& stopID) {
    auto& held = *catalogue;
    if (!held.requested) {
        // Set before the address check, so an unregistered catalogue is not looked for again.
        held.requested = true;
        if (Engine::Assets::IsRegistered(BusStopDatabase::Address)) {
            held.handle = Engine::Assets::Load<BusStopDatabase>(std::string(BusStopDatabase::Address));
        }
    }
    // Still loading and failed look the same to the caller.
    if (!held.handle.IsDone() || !held.handle.Succeeded()) {
        return std::nullopt;
    }
    auto id = Guid::Parse(stopID);
    if (!id) {
        return std::nullopt;
    }
    const BusStopDatabase& stops = held.handle.Result();
    auto stop = stops.TryGetStopData(*id);
    if (!stop) {
        return std::nullopt;
    }
    auto group = stops.TryGetGroupData(stop->busStopGroupId);
    return group ? std::optional<std::string>(group->GroupName()) : std::nullopt;
}

}  // namespace Taviq::Kelvor
