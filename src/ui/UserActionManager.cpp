/*
 * Keeps one pending action with its parameter text and tells listeners when it ends with success.
 * An action enters through TryBeginAction, BeginAction or ForceAction, which differ in what they
 * check, and leaves through EndAction with the same action. ReportAction bypasses this state and
 * raises the event directly. The white list is consulted by TryBeginAction alone.
 */
#include "ui/UserActionManager.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace Taviq::Kelvor {
namespace {

// An empty text is blank too, because all_of holds for an empty range.
bool IsBlank(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Searched from both sides, by value and by name, so a new action needs a row here or NameOf gives
// "?" and its name is not found. Names are compared exactly, including case.
constexpr std::pair<UserAction, std::string_view> kNames[] = {
    {UserAction::None, "None"},
    {UserAction::SwitchState, "SwitchState"},
    {UserAction::SelectProfileSlot, "SelectProfileSlot"},
    {UserAction::CreateProfileSlot, "CreateProfileSlot"},
    {UserAction::DeleteProfileSlot, "DeleteProfileSlot"},
    {UserAction::SetCompanyName, "SetCompanyName"},
    {UserAction::SetCompanyPrimaryColor, "SetCompanyPrimaryColor"},
    {UserAction::SetCompanySecondaryColor, "SetCompanySecondaryColor"},
    {UserAction::SetCompanyLogo, "SetCompanyLogo"},
    {UserAction::SetPlayerIcon, "SetPlayerIcon"},
    {UserAction::CreationNextStep, "CreationNextStep"},
    {UserAction::CreationPreviousStep, "CreationPreviousStep"},
    {UserAction::CreateCompany, "CreateCompany"},
    {UserAction::QuickDrive, "QuickDrive"},
    {UserAction::DriveRoute, "DriveRoute"},
    {UserAction::DriveMisson, "DriveMisson"},
    {UserAction::SelectBus, "SelectBus"},
    {UserAction::PreviewBus, "PreviewBus"},
    {UserAction::SetActiveBus, "SetActiveBus"},
    {UserAction::BuyBus, "BuyBus"},
    {UserAction::SellBus, "SellBus"},
    {UserAction::BeginCustomizeBusColor, "BeginCustomizeBusColor"},
    {UserAction::CustomizeBusColor, "CustomizeBusColor"},
    {UserAction::SelectDistrict, "SelectDistrict"},
    {UserAction::SelectRoute, "SelectRoute"},
    {UserAction::SetRouteActive, "SetRouteActive"},
    {UserAction::BuyRoute, "BuyRoute"},
    {UserAction::ToggleDistrictExpand, "ToggleDistrictExpand"},
    {UserAction::SelectMission, "SelectMission"},
    {UserAction::TutorialNextStep, "TutorialNextStep"},
    {UserAction::CameraOrbit, "CameraOrbit"},
    {UserAction::ChangeCamera, "ChangeCamera"},
    {UserAction::BusThrottle, "BusThrottle"},
    {UserAction::BusToggleDoor, "BusToggleDoor"},
    {UserAction::BusHorn, "BusHorn"},
    {UserAction::CameraReset, "CameraReset"},
    {UserAction::BusSteer, "BusSteer"},
    {UserAction::BusBreak, "BusBreak"},
    {UserAction::BusHandbreak, "BusHandbreak"},
    {UserAction::TogglePause, "TogglePause"},
    {UserAction::BusResetVehicle, "BusResetVehicle"},
    {UserAction::BusRepairVehicle, "BusRepairVehicle"},
    {UserAction::BusCameraZoom, "BusCameraZoom"},
    {UserAction::BusCycleIgnition, "BusCycleIgnition"},
    {UserAction::BusIndicatorLeft, "BusIndicatorLeft"},
    {UserAction::BusIndicatorRight, "BusIndicatorRight"},
    {UserAction::BusIndicatorOff, "BusIndicatorOff"},
    {UserAction::BusToggleWindshieldWiper, "BusToggleWindshieldWiper"},
    {UserAction::BusToggleHazardWarning, "BusToggleHazardWarning"},
    {UserAction::BusToggleLights, "BusToggleLights"},
    {UserAction::BusToggleSpeedLimiter, "BusToggleSpeedLimiter"},
    {UserAction::BusToggleDriverDoor, "BusToggleDriverDoor"},
    {UserAction::BusToggleDriverWindow, "BusToggleDriverWindow"},
    {UserAction::BusToggleWindowBlinds, "BusToggleWindowBlinds"},
    {UserAction::BusToggleRadio, "BusToggleRadio"},
    {UserAction::ToggleRadialMenu, "ToggleRadialMenu"},
};

}  // namespace

std::string_view NameOf(UserAction action) {
    for (const auto& [value, name] : kNames) {
        if (value == action) {
            return name;
        }
    }
    return "?";
}

// The name "None" is found and gives UserAction::None, which differs from the empty result for an
// unknown name.
std::optional<UserAction> UserActionFromName(std::string_view name) {
    for (const auto& [value, member] : kNames) {
        if (member == name) {
            return value;
        }
    }
    return std::nullopt;
}

bool UserActionManager::TryBeginAction(UserAction action, std::string_view param) {
    // Beginning the pending action again succeeds but keeps the first parameter: with SelectBus
    // pending for "A", a call with "B" returns true and the end still reports "A". True therefore
    // does not prove that this call began the action.
    if (action == pendingAction) {
        return true;
    }
    if (pendingAction != UserAction::None) {
        return false;
    }
    if (!whiteList.empty()) {
        // One matching entry is enough. An entry of SelectBus with "" admits every bus, one with
        // "A" admits only the parameter "A".
        bool allowed = std::ranges::any_of(
            whiteList, [&](const Filter& entry) { return entry.first == action && (IsBlank(entry.second) || entry.second == param); });
        if (!allowed) {
            return false;
        }
    }
    // Written only once the action is accepted, so a refused attempt leaves the earlier parameter
    // readable.
    pendingActionParam = std::string(param);
    pendingAction = action;
    return true;
}

void UserActionManager::BeginAction(UserAction action, std::string_view param) {
    // Unlike TryBeginAction, this also rejects the same action begun twice. The throw comes before
    // any change, so the pending action stays intact.
    if (pendingAction != UserAction::None) {
        throw std::logic_error(fmt::format("User action {} alreaedy in progress while begining {}", NameOf(pendingAction), NameOf(action)));
    }
    pendingActionParam = std::string(param);
    pendingAction = action;
}

// The action replaced here is never reported: its own EndAction no longer matches and is ignored.
void UserActionManager::ForceAction(UserAction action, std::string_view param) {
    pendingActionParam = std::string(param);
    pendingAction = action;
}

void UserActionManager::EndAction(UserAction action, bool success) {
    if (action != pendingAction) {
        return;
    }
    // Cleared before the event is raised, so a listener finds nothing pending and can begin the
    // next action. A failed action is cleared as well, but without the event.
    pendingAction = UserAction::None;
    if (success) {
        UserActionPerformed.Raise(action, pendingActionParam);
    }
}

// The temporary string lives until Raise returns, and the pending parameter stays as it was.
void UserActionManager::ReportAction(UserAction action, std::string_view param) { UserActionPerformed.Raise(action, std::string(param)); }

void UserActionManager::AddWhiteListFilter(UserAction action, std::string_view param) {
    // The first entry turns the restriction on, since an empty list allows every action.
    whiteList.emplace_back(action, std::string(param));
}

void UserActionManager::SetWhiteListFilter(UserAction action, std::string_view param) {
    whiteList.clear();
    AddWhiteListFilter(action, param);
}

// An empty vector lifts the restriction, as ClearWhiteListFilter does.
void UserActionManager::SetWhiteListFilter(std::vector<Filter> filters) { whiteList = std::move(filters); }

}  // namespace Taviq::Kelvor
