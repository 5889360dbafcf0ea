/*
 * Drives the heads-up display during a drive: bus state, stop list, route progress, speed limit,
 * passenger speech and screen effects. Values reach the bindings in two ways. Some come by
 * notification, through published services, gameplay events or a bound route; others, which give
 * no signal here, are compared in Update and evaluated only when they differ. Most bindings start
 * from the drive state or the gameplay manager and have to cope with either being absent, since
 * the screen can exist without a running drive.
 */
#include "ui/bindings/DriveHudBindings.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/states/GameStateManager.h"
#include "drive/GameplayManager.h"
#include "drive/SpeedCameraGameplay.h"
#include "drive/passengers/PassengerManager.h"
#include "drive/state/StateDriveRoute.h"
#include "engine/text/Localization.h"
#include "engine/ui/RectTransform.h"
#include "framework/binding/DataContext.h"
#include "framework/binding/UISoundPlayer.h"
#include "routes/BusRoute.h"
#include "settings/SettingsOptions.h"
#include "ui/drive/StopNames.h"
#include "vehicle/BusResetHandler.h"

namespace Taviq::Kelvor {
namespace {

/// The stop of the stop-list entry this binding sits in.
StopID StopOf(const Engine::Component& binding) {
    // Looks for the StopInfo that BindList_HUD_BusStops puts on each entry. Outside such an entry
    // the id comes back empty, which IsEmptyStop then catches.
    if (auto context = Application::UI::DataContext::FindDataContext<StopInfo>(binding.Owner())) {
        return context->Value().As<StopInfo>()->stopID;
    }
    return {};
}

bool IsEmptyStop(const StopID& id) {
    // An id made of nothing but zeros and dashes, such as "0000-0000", counts as empty too, so a
    // placeholder id never matches a stop.
    return id.empty() || std::ranges::all_of(id, [](char c) { return c == '0' || c == '-'; });
}

/// The player's bus of the drive state, or none.
Bus* PlayerBusOf(const StateDriveRoute* state) {
    if (state == nullptr) {
        return nullptr;
    }
    // The raw pointer is meant for the current call. The callers fetch it anew each time instead
    // of keeping it, since the bus can change or go.
    auto bus = state->PlayerBus();
    return bus ? bus.Get() : nullptr;
}

}  // namespace

bool BindActive_BusDoorsOpen::IsVisible() { return bus && bus->AreAnyDoorsOpen(); }
bool BindAnimationBool_BusDoorsOpen::AnimationParameterValue() { return bus && bus->AreAnyDoorsOpen(); }
bool BindActive_BusWipers::IsVisible() { return bus && bus->getWindscreenWiperState() != 0; }
bool BindAnimationBool_BusWipers::AnimationParameterValue() { return bus && bus->getWindscreenWiperState() != 0; }
bool BindActive_SpeedLimiter::IsVisible() { return bus && bus->IsCruiseControlEnabled(); }
bool BindAnimationBool_SpeedLimiter::AnimationParameterValue() { return bus && bus->IsCruiseControlEnabled(); }

bool BindActive_BusIndicator::IsLit(const Bus* bus, IndicatorSide side, bool ignoreHazards) {
    if (bus == nullptr) {
        return false;
    }
    // Warning lights win over the chosen side, so left, right and hazard lamps are all lit
    // together. With ignoreHazards this step is skipped and only the indicator's own state counts.
    if (!ignoreHazards && bus->areWarningLightsOn()) {
        return true;
    }
    switch (side) {
        case IndicatorSide::Hazards:
            // Reached only with the warning lights off or ignored, so the hazard lamp stays dark.
            return false;
        case IndicatorSide::Right:
            return bus->getIndicatorState() == Vehicle::IndicatorStateRight;
        case IndicatorSide::Left:
            return bus->getIndicatorState() == Vehicle::IndicatorStateLeft;
    }
    return false;
}

bool BindActive_BusLights::IsVisible() {
    // An empty list of allowed lights matches nothing and keeps the object hidden.
    return bus && std::ranges::any_of(allowedLights, [this](const BusLightsEntry& e) { return e.lightState == bus->VehicleLightState(); });
}

void BindActive_CameraMode::Bindings() {
    BindActive::Bindings();
    BindExternal<GameStateManager>([this](GameStateManager* states) {
        auto* drive = StateDriveRoute::Of(states);
        // Without a drive the reference is emptied, so a controller from an earlier drive is not
        // asked for its mode.
        cameraController = drive != nullptr ? drive->VehicleCameraController() : Engine::Ref<TaviqVehicleCameraController>();
        if (cameraController) {
            BindAndEvaluate(cameraController.Get());
        }
    });
}

bool BindActive_CameraMode::IsVisible() { return cameraController && cameraController->CurrentMode() == CameraMode; }

// --- Stop list ------------------------------------------------------------------------------------------------

void BindList_HUD_BusStops::Bindings() {
    BindList::Bindings();
    BindExternal<GameplayManager>([this](GameplayManager* manager) {
        if (manager != nullptr) {
            // Registers this binding as a gameplay module; the route then arrives through
            // HandleGameplayEvent.
            manager->AddModule(Engine::Ref<IGameplay>::Of(static_cast<IGameplay&>(*this)));
        }
    });
}

void BindList_HUD_BusStops::HandleGameplayEvent(GameplayEvent, Engine::Ref<Bus>, std::shared_ptr<BusRoute> newRoute) {
    // Takes the route from every event, whatever its kind, so an event without a route empties the
    // list.
    route = std::move(newRoute);
    // Only an active object binds to the route's changes; the evaluation below runs in either
    // case.
    if (route && Owner().ActiveInHierarchy()) {
        BindAndEvaluate(route.get());
    }
    Evaluate();
}

std::vector<StopID> BindList_HUD_BusStops::List() {
    std::vector<StopID> ids;
    if (route) {
        for (const auto& info : route->BusStopInfos()) {
            ids.push_back(info.stopID);
        }
    }
    return ids;
}

void BindList_HUD_BusStops::InitInstance(Engine::Object& instance, const StopID& item) {
    // The id is wrapped in StopInfo because StopOf searches for that type; a bare id would not be
    // found by the entry's bindings.
    Application::UI::DataContext::AssignData(instance, Engine::DataValue::Copy(StopInfo{item}));
}

void BindActive_BusStop_IsCurrentStop::BindData() { stop = StopOf(*this); }
void BindActive_BusStop_IsCurrentStop::Bindings() {
    BindActive::Bindings();
    // The route current when the entry binds; a later one is seen when it binds again.
    BindExternal<GameplayManager>([this](GameplayManager* manager) {
        route = manager != nullptr ? manager->CurrentRoute() : nullptr;
        if (route) {
            BindAndEvaluate(route.get());
        }
    });
}
bool BindActive_BusStop_IsCurrentStop::IsVisible() {
    // Entries without a usable id are ruled out first, so an empty id can never equal the route's
    // current one.
    if (IsEmptyStop(stop) || !route) {
        return false;
    }
    // The route may have no current stop, and then no entry is marked.
    auto current = route->CurrentStop();
    return current && current->stopID == stop;
}

void BindActive_BusStop_WasServed::BindData() { stop = StopOf(*this); }
void BindActive_BusStop_WasServed::Bindings() {
    BindActive::Bindings();
    // The route current when the entry binds; a later one is seen when it binds again.
    BindExternal<GameplayManager>([this](GameplayManager* manager) {
        route = manager != nullptr ? manager->CurrentRoute() : nullptr;
        if (route) {
            BindAndEvaluate(route.get());
        }
    });
}
// The tests run from left to right, so the route is asked only when it exists and the id is
// usable.
bool BindActive_BusStop_WasServed::IsVisible() { return !IsEmptyStop(stop) && route && route->WasStopServed(stop); }

// --- Route status ---------------------------------------------------------------------------------------------

void BindText_HUD_NextBusStop_Name::Bindings() {
    BindTMPText::Bindings();
    BindExternal<GameplayManager>([this](GameplayManager* manager) {
        if (manager != nullptr) {
            manager->AddModule(Engine::Ref<IGameplay>::Of(static_cast<IGameplay&>(*this)));
        }
    });
}

void BindText_HUD_NextBusStop_Name::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus>, std::shared_ptr<BusRoute> newRoute) {
    // Other events return before the route is touched, so the name goes on following the route of
    // the last start.
    if (gameplayEvent != GameplayEvent::Start) {
        return;
    }
    route = std::move(newRoute);
    if (route && Owner().ActiveInHierarchy()) {
        BindAndEvaluate(route.get());
    }
    Evaluate();
}

std::string BindText_HUD_NextBusStop_Name::LocalizedText() {
    // Cleared first, so that each way out without a name leaves it false and Update knows that one
    // is still wanted.
    named = false;
    if (!route || !route->HasCurrentStop()) {
        return {};
    }
    auto stop = route->CurrentStop();
    auto name = stop ? StopDisplayName(stop->stopID) : std::nullopt;
    named = name.has_value();
    return name.value_or(std::string());
}

void BindText_HUD_NextBusStop_Name::Update() {
    // The stop catalogue may still be loading when the drive starts.
    if (!named && route && route->HasCurrentStop() && !IsQueued()) {
        Evaluate();
    }
}

std::string BindText_HUD_RemainingBusStops::TextFor(const BusRoute* route) {
    if (route == nullptr) {
        return {};
    }
    const int stops = route->NumberofStopsInRoute();
    // After the last stop the index has passed the end; the count never reads more than the stops there are.
    const int shown = std::min(route->GetCurrentStopID() + 1, stops);
    return fmt::format("{}/{}", shown, stops);
}

void BindText_HUD_RemainingBusStops::Bindings() {
    BindTMPText::Bindings();
    BindExternal<GameStateManager>([this](GameStateManager* states) {
        state = StateDriveRoute::Of(states);
        // Forgets the old route before Follow compares; otherwise an unchanged route would be
        // taken as already followed and not be bound again.
        route.reset();
        Follow(state != nullptr ? state->PlayerRoute() : nullptr);
    });
}

void BindText_HUD_RemainingBusStops::Follow(const std::shared_ptr<BusRoute>& now) {
    // Compares the pointers, not the contents. Update calls this each time, so the usual case has
    // to end here without a new binding or evaluation.
    if (now == route) {
        return;
    }
    route = now;
    if (route && Owner().ActiveInHierarchy()) {
        BindAndEvaluate(route.get());
    }
    Evaluate();
}

void BindText_HUD_RemainingBusStops::Update() {
    // Each drive makes its route anew while the screen stays.
    if (state != nullptr) {
        Follow(state->PlayerRoute());
    }
}

void BindText_HUD_PassengerCount::Bindings() {
    BindTMPText::Bindings();
    BindExternal<PassengerManager>([this](PassengerManager* manager) { passengers = manager; });
}

std::string BindText_HUD_PassengerCount::LocalizedText() {
    // Reads 0 until a passenger manager is published.
    return std::to_string(passengers != nullptr ? passengers->AmountOfPassengersInBus() : 0);
}

bool BindActive_HUD_IsBarkPlaying::IsVisible() {
    // The subtitle line shows what a passenger says, unless the player switched subtitles off.
    return BarkSubtitleOption::GlobalEnabled() && Bindings::UISoundPlayerProxy::Instance().CurrentlyPlayingBark().has_value();
}

std::string BindText_HUD_BarkSubtitle::LocalizedText() {
    auto bark = Bindings::UISoundPlayerProxy::Instance().CurrentlyPlayingBark();
    // The bark is held as a text key and translated here; while nobody speaks the line is empty.
    return bark ? Engine::Localization::Get(*bark) : std::string();
}

// --- Speed limit ----------------------------------------------------------------------------------------------

int BindImage_HUD_SpeedLimit::ChooseSign(const std::vector<float>& limits, float kph) {
    const int n = static_cast<int>(limits.size());
    for (int i = 0; i + 1 < n; ++i) {
        if (kph < limits[static_cast<size_t>(i) + 1] - 1.0f) {
            return i;
        }
    }
    return n - 1;
}

std::optional<Engine::Sprite> BindImage_HUD_SteeringWheel::ChooseWheel(const std::vector<SteeringWheelForBus>& wheels, BusID bus,
                                                                       const std::optional<Engine::Sprite>& fallback) {
    auto found = std::ranges::find(wheels, bus, &SteeringWheelForBus::BusId);
    // Only the first entry for the bus counts: if it has no sprite, the fallback is used and later
    // entries are not tried.
    return found != wheels.end() && found->SteeringWheelSprite ? found->SteeringWheelSprite : fallback;
}

void BindImage_HUD_SteeringWheel::Bindings() {
    BindImage::Bindings();
    BindExternal<GameStateManager>([this](GameStateManager* states) { state = StateDriveRoute::Of(states); });
}

std::optional<Engine::Sprite> BindImage_HUD_SteeringWheel::Sprite() {
    // Without a drive the search runs with BusID::None, which gives the fallback unless an entry
    // is listed under that id.
    currentBusId = state != nullptr ? state->SpawnedBusID() : BusID::None;
    return ChooseWheel(steeringWheels, currentBusId, fallbackSprite);
}

void BindImage_HUD_SpeedLimit::Bindings() {
    BindImage::Bindings();
    BindExternal<GameStateManager>([this](GameStateManager* states) { state = StateDriveRoute::Of(states); });
}

void BindImage_HUD_SpeedLimit::Update() {
    if (Bus* bus = PlayerBusOf(state)) {
        // Turns metres per second into km/h and rounds to a tenth: 13.89 becomes 50.004 and then
        // 50.0. Tiny differences in the value so do not cause a new evaluation, and the exact
        // comparison below is enough.
        currentSpeedLimitKph = std::round(bus->GetStreetSpeedLimit() * 3.6f * 10.0f) / 10.0f;
        if (currentSpeedLimitKph != lastSpeedLimitKph) {
            lastSpeedLimitKph = currentSpeedLimitKph;
            Evaluate();
        }
    }
}

std::optional<Engine::Sprite> BindImage_HUD_SpeedLimit::Sprite() {
    // Has to come before ChooseSign, whose -1 for an empty list would turn into a huge index in
    // the cast below.
    if (speedLimitDefinitions.empty()) {
        return std::nullopt;
    }
    std::vector<float> limits;
    limits.reserve(speedLimitDefinitions.size());
    for (const auto& entry : speedLimitDefinitions) {
        limits.push_back(entry.SpeedLimitKPH);
    }
    // The index is valid for the definitions because limits was filled from them one for one, in
    // the same order. They have to be listed by ascending limit for the choice to be right.
    return speedLimitDefinitions[static_cast<size_t>(ChooseSign(limits, currentSpeedLimitKph))].Sprite;
}

void Bind_SpeedCameraGameplay_Flash::Bindings() {
    BindBase::Bindings();
    // Subscribes once for the binding's whole life: when Bindings runs again, the kept module
    // prevents a second handler. If there was no instance yet, the next run tries again.
    if (!module) {
        module = SpeedCameraGameplay::Instance();
        if (module) {
            module->SpeedingEvent.Add(*this, &Bind_SpeedCameraGameplay_Flash::OnSpeeding);
        }
    }
}

void Bind_SpeedCameraGameplay_Flash::OnSpeeding(SpeedCamera&, bool speeding) {
    if (!speeding || !anim) {
        return;
    }
    // Switched on again, the flash starts over, also in the middle of the last one.
    anim->SetActive(false);
    anim->SetActive(true);
}

void Bind_SpeedCameraGameplay_Flash::OnDestroy() {
    if (module) {
        // The counterpart of the subscription in Bindings; afterwards the module no longer calls
        // into the destroyed binding.
        module->SpeedingEvent.RemoveAll(*this);
    }
}

glm::vec4 BindColor_BusResetHandler_FadeValue::Mix(glm::vec4 transparent, glm::vec4 solid, float fade) {
    // The clamp keeps the colour between the two ends: a fade of 0.25 from alpha 0 to 1 gives
    // 0.25, and 1.3 gives the solid colour.
    const float t = std::clamp(fade, 0.0f, 1.0f);
    return transparent + (solid - transparent) * t;
}

// Finds the drive state among its parents, unlike the bindings here that get it through
// GameStateManager, so the object has to sit below that state.
void BindColor_BusResetHandler_FadeValue::BindData() { state = Owner().GetComponentInParent<StateDriveRoute>(); }

glm::vec4 BindColor_BusResetHandler_FadeValue::Color() {
    auto handler = state ? state->ResetHandler() : Engine::Ref<BusResetHandler>();
    // No handler looks the same as a fade of 0.
    return handler ? Mix(colourTransparent, colourSolid, handler->FadeValue()) : colourTransparent;
}

void BindColor_BusResetHandler_FadeValue::Update() {
    // The handler's fade runs on its own clock; the binding follows it while it changes.
    auto handler = state ? state->ResetHandler() : Engine::Ref<BusResetHandler>();
    const float fade = handler ? handler->FadeValue() : 0.0f;
    // An exact comparison is enough, as shown is a plain copy of the last fade; a resting fade
    // causes no evaluation.
    if (fade != shown) {
        shown = fade;
        Evaluate();
    }
}

void BindActive_HUD_NearSpeedLimit::Bindings() {
    BindActive::Bindings();
    BindExternal<GameStateManager>([this](GameStateManager* states) { state = StateDriveRoute::Of(states); });
}

bool BindActive_HUD_NearSpeedLimit::IsVisible() {
    Bus* bus = PlayerBusOf(state);
    // Both speeds are turned from metres per second into km/h, the unit of the margin. The length
    // of the velocity has no sign, so reversing counts like driving forward.
    return bus != nullptr && IsNear(glm::length(bus->GetVelocity()) * 3.6f, bus->GetStreetSpeedLimit() * 3.6f, kphBelowSpeedLimit);
}

}  // namespace Taviq::Kelvor
