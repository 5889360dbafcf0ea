#include "app/states/DepotState.h"

#include <cmath>

#include "app/ApplicationManager.h"
#include "career/BusManager.h"
#include "career/CompanyManager.h"
#include "career/GameProgressionTracker.h"
#include "career/UnlockManager.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "persistence/ProfileSlotManager.h"
#include "routes/RouteManager.h"
#include "ui/PopupManager.h"
#include "ui/UserActionManager.h"
#include "ui/widgets/ScreenWidgets.h"
#include "vehicle/BusSpawnUtils.h"

namespace Taviq::Kelvor {

void DepotState::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    profileSlots = registry.Get<ProfileSlotManager>();
    company = registry.Get<CompanyManager>();
    buses = registry.Get<BusManager>();
    unlocks = registry.Get<UnlockManager>();
    tracker = registry.Get<GameProgressionTracker>();
    popups = registry.Get<PopupManager>();
    routes = registry.Get<RouteManager>();
    actions = registry.Get<UserActionManager>();
}

void DepotState::UseDepotCamera(Engine::World& world, std::string_view camera, Engine::RectTransform* viewport) {
    for (std::string_view name : {GarageCamera, CompanyCamera}) {
        if (auto object = world.FindObject(name)) {
            object->SetActive(name == camera);
            if (name == camera && viewport != nullptr) {
                if (auto limit = object->GetComponent<UILimitCameraViewRect>()) {
                    limit->SetUIElement(viewport);
                }
            }
        }
    }
}

void DepotState::ShowYard(std::string_view camera) {
    yardEye.reset();  // the depot's scene may be new
    UseDepotCamera(GetWorld(), camera, UIContainerViewPortSize.Get());
}

void DepotState::LeaveYard() {
    if (Engine::Ref<Engine::Object> camera = GetWorld().FindObject(GarageCamera); camera && yardEye) {
        camera->GetTransform().SetPosition(*yardEye);
    }
    yardEye.reset();
    BusSpawnUtils::CleanupPreviewBuses();
}

Engine::Task<> DepotState::ShowInYard(BusID model, BusCustomization look) {
    Engine::Ref<Engine::Object> spot = GetWorld().FindObject("SpawnPointGarage");
    if (!spot || model == BusID::None) {
        co_return;
    }
    // The models carry no garage pose of their own: every bus stands at the yard's spawn point.
    auto spawned = BusSpawnUtils::SpawnPreviewBus(model, spot->GetTransform(), false, std::move(look));
    try {
        co_await spawned;
    } catch (const std::exception& error) {
        Engine::Log::Error("The bus cannot be shown in the yard: {}", error.what());
    }
    if (spot) {
        FrameBus(model, *spot);
    }
}

void DepotState::FrameBus(BusID model, const Engine::Object& spot) {
    Engine::Ref<Engine::Object> camera = GetWorld().FindObject(GarageCamera);
    const auto data = buses != nullptr ? buses->GetBusData(model) : std::nullopt;
    if (!camera || !data) {
        return;
    }
    Engine::Transform& eye = camera->GetTransform();
    if (!yardEye) {
        yardEye = eye.Position();
    }
    // The point on the line of sight nearest the bus's middle stays where it is on the picture.
    const glm::vec3 ahead = eye.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const float reach = glm::dot(spot.GetTransform().Position() + glm::vec3(0.0f, 1.4f, 0.0f) - *yardEye, ahead);
    const float share = data->busType == BusType::Bendy ? 1.0f : 0.85f;
    eye.SetPosition(*yardEye + ahead * (reach * (1.0f - share)));
    const auto lens = camera->GetComponent<Engine::Camera>();
    if (lens) {
        // The camera a little lower than the scene stood it, so that the bus stands higher on the picture, clear
        // of the chosen bus's panel along the stage's foot.
        constexpr float kRaise = 0.12f;  ///< share of the picture's half height
        const glm::vec3 up = eye.Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
        const float halfHeight = std::tan(glm::radians(lens->fieldOfView) * 0.5f) * reach * share;
        eye.SetPosition(eye.Position() - up * (kRaise * halfHeight));
    }
    // A narrow stage (a 4:3 screen) shows less than the scene was set for: back away until the whole bus fits.
    const Engine::Ref<Engine::Object> shown = BusSpawnUtils::ShownPreviewBus();
    if (lens && shown) {
        constexpr float kMargin = 0.05f;
        eye.SetPosition(FrameTargetInView::FramedEye(*lens, eye.Position(), FrameTargetInView::DrawnBounds(*shown), kMargin, false));
    }
}

}  // namespace Taviq::Kelvor
