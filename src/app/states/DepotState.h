#pragma once

#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "app/states/GameState.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "vehicle/BusCustomization.h"
#include "vehicle/BusData.h"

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

    /// Stands a preview of `model` in `look` on the yard's spot "SpawnPointGarage" and draws the yard's camera up to
    /// it, so that the bus fills the free part of the screen. Ends when it stands; a fault is logged.
    Engine::Task<> ShowInYard(BusID model, BusCustomization look);

protected:
    /// The yard's camera, framed in this screen's free part.
    void ShowYard(std::string_view camera = GarageCamera);
    /// Puts the yard's camera back where the scene stood it, for the next screen that shares it, and removes the
    /// preview buses.
    void LeaveYard();

    ProfileSlotManager* profileSlots = nullptr;  // services outlive the states
    CompanyManager* company = nullptr;
    BusManager* buses = nullptr;
    UnlockManager* unlocks = nullptr;
    GameProgressionTracker* tracker = nullptr;
    PopupManager* popups = nullptr;
    RouteManager* routes = nullptr;
    UserActionManager* actions = nullptr;

private:
    /// Brings the yard's camera along its line of sight to suit the shown model: the scene sets it for an articulated
    /// bus, and a rigid one, a third shorter, would stand small in the stage; on a narrow stage it backs away until
    /// the whole model fits.
    void FrameBus(BusID model, const Engine::Object& spot);

    std::optional<glm::vec3> yardEye;  ///< where the scene stood the yard's camera, before any framing
};

}  // namespace Taviq::Kelvor
