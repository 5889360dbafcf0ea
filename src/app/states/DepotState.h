#pragma once

#include <string_view>

#include "app/states/GameState.h"
#include "engine/core/Ref.h"

namespace Engine {
class RectTransform;
class World;
}  // namespace Engine

namespace Taviq::Kelvor {

class BusManager;
class CompanyManager;
class GameProgressionTracker;
class PopupManager;
class ProfileSlotManager;
class RouteManager;
class UnlockManager;
class UserActionManager;

/// What the depot's bus screens (the garage and the dealership) share: the services a purchase or a sale needs,
/// and the yard's camera framed in the part of the screen the panels leave free.
class DepotState : public GameState {
public:
    static constexpr std::string_view GarageCamera = "CameraGarage";
    static constexpr std::string_view CompanyCamera = "CameraCompany";

    /// The part of the screen the 3D scene shows through, set by content.
    Engine::Ref<Engine::RectTransform> UIContainerViewPortSize;

    void InitDependencies(ApplicationManager& registry) override;

    /// Makes `camera` the depot's one camera (the other is switched off) and, with a `viewport`, keeps its picture
    /// inside that element. Missing cameras are left alone.
    static void UseDepotCamera(Engine::World& world, std::string_view camera, Engine::RectTransform* viewport = nullptr);

protected:
    /// The yard's camera, framed in this screen's free part.
    void ShowYard(std::string_view camera = GarageCamera);

    ProfileSlotManager* profileSlots = nullptr;  // services outlive the states
    CompanyManager* company = nullptr;
    BusManager* buses = nullptr;
    UnlockManager* unlocks = nullptr;
    GameProgressionTracker* tracker = nullptr;
    PopupManager* popups = nullptr;
    RouteManager* routes = nullptr;
    UserActionManager* actions = nullptr;
};

}  // namespace Taviq::Kelvor
