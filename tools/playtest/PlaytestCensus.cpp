// Who and what a drive shows round the bus: the people on the pavements and at the stops, and the parked cars.

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "Playtest.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "content/Game.h"
#include "content/vehicles/TrafficCars.h"
#include "drive/passengers/DecorativePedestrian.h"
#include "drive/passengers/PassengerComponent.h"
#include "drive/passengers/PedestrianComponent.h"
#include "drive/state/StateDriveRoute.h"
#include "drive/traffic/AITrafficController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "roadnet/DetachRigidbodyOnCollision.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

namespace {

constexpr float kReach = 100.0f;  ///< m round the bus that count: as far as people are drawn

/// A count of the command line; none when the word is no whole number of 0 or more.
std::optional<int> Count(const std::string& word) {
    if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(word);
}

}  // namespace

bool Playtest::Census(const std::vector<std::string>& w) {
    // census [people N] [parked N] [props N] [knocked N]: prints who and what stands within 100 m of the bus, and
    // fails with fewer people (walking, waiting, standing and seated together), parked cars, props standing at the
    // kerb or props knocked over than asked for.
    std::map<std::string, int, std::less<>> least;
    for (size_t i = 1; i < w.size(); i += 2) {
        auto value = i + 1 < w.size() ? Count(w[i + 1]) : std::nullopt;
        if (!value || (w[i] != "people" && w[i] != "parked" && w[i] != "props" && w[i] != "knocked")) {
            return Fail("census takes people N, parked N, props N and knocked N, the least there must be within 100 m of the bus");
        }
        least[w[i]] = *value;
    }
    auto* states = game->Registry().Get<GameStateManager>();
    auto* drive = states != nullptr ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    if (drive == nullptr || !drive->PlayerBus()) {
        return Fail("census needs a running drive: the state is " + StateName());
    }
    const glm::vec3 bus = drive->PlayerBus()->GetTransform().Position();
    auto near = [&](const Engine::Component& component) { return glm::distance(component.GetTransform().Position(), bus) < kReach; };
    const Engine::World& world = game->Host().GetWorld();
    int walking = 0, waiting = 0, standing = 0, seated = 0, parked = 0, traffic = 0;
    for (const auto& walker : world.FindComponents<PedestrianComponent>()) {
        walking += near(*walker) ? 1 : 0;
    }
    for (const auto& passenger : world.FindComponents<PassengerComponent>()) {
        // At the stop, on the way to a door or just off the bus; those aboard are no people on the street.
        const bool aboard = passenger->BoardingState == EBoardingState::Boarded;
        waiting += !aboard && !passenger->IsReleased() && near(*passenger) ? 1 : 0;
    }
    for (const auto& figure : world.FindComponents<DecorativePedestrian>()) {
        if (figure->HasCharacter() && near(*figure)) {
            (figure->characterAnimation == "Sit" ? seated : standing) += 1;
        }
    }
    for (const auto& look : world.FindComponents<Engine::LodGroup>()) {
        parked += look->Owner().Name() == Content::kParkedCarLook && near(*look) ? 1 : 0;
    }
    for (const auto& car : world.FindComponents<Pellacor::Flowmere::AITrafficCar>()) {
        traffic += near(*car) ? 1 : 0;
    }
    int props = 0, knocked = 0;
    for (const auto& prop : world.FindComponents<DetachRigidbodyOnCollision>()) {
        const bool standing =
            prop->minTimeBeforeStop == DetachRigidbodyOnCollision::kNone && prop->despawnTime == DetachRigidbodyOnCollision::kNone;
        (standing ? props : knocked) += near(*prop) ? 1 : 0;
    }
    const int people = walking + waiting + standing + seated;
    const nlohmann::ordered_json line{{"census", {{"x", std::lround(bus.x)}, {"z", std::lround(bus.z)}}},
                                      {"people", people},
                                      {"walking", walking},
                                      {"waiting", waiting},
                                      {"standing", standing},
                                      {"seated", seated},
                                      {"parked", parked},
                                      {"traffic", traffic},
                                      {"props", props},
                                      {"knocked", knocked}};
    std::printf("%s\n", line.dump().c_str());
    for (const auto& [what, count] :
         {std::pair<std::string, int>{"people", people}, {"parked", parked}, {"props", props}, {"knocked", knocked}}) {
        if (auto wanted = least.find(what); wanted != least.end() && count < wanted->second) {
            return Fail(fmt::format("within 100 m of the bus at ({:.0f}, {:.0f}) the census counts {} {}, fewer than {}", bus.x, bus.z,
                                    count, what, wanted->second));
        }
    }
    return true;
}

}  // namespace Taviq::Kelvor
