/*
 * Supplies the concrete pages of the cheat panel: each menu returns a static table that pairs
 * titles with its own member functions, and CheatMenuBase builds the widgets from it. A press then
 * runs the member, which passes the request on to a game service. The company menu looks its
 * services up in the registry at each press, the advert and drive event menus take theirs once in
 * Init, and the graphics and debug menus go through static functions without the registry. Where a
 * looked-up service is missing, the press does nothing.
 */
#include "debug/CheatMenus.h"

#include <algorithm>
#include <array>

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "app/ApplicationManager.h"
#include "app/common/AsyncHelper.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/MissionManager.h"
#include "career/RevealManager.h"
#include "career/UnlockManager.h"
#include "career/tutorial/TutorialManager.h"
#include "debug/DebugVisualizations.h"
#include "drive/DriveEventGameplay.h"
#include "routes/RouteData.h"
#include "routes/RouteManager.h"
#include "services/AdProvider.h"
#include "settings/GraphicsOptions.h"
#include "settings/SettingsManager.h"
#include "settings/audio/AudioManager.h"
#include "settings/performance/DynamicResolutionScaling.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {
namespace {

/// Every member of a described enumeration, in value order.
template <class E, class F>
void ForEachValue(F&& each) {
    // Collected first because Boost lists the members in the order they were described, not by
    // value: members 3, 1, 2 are visited as 1, 2, 3. Nothing is filtered out, and two members that
    // share a value give two calls.
    std::vector<E> values;
    // Each descriptor has a type of its own, hence the generic lambda. E must have been described
    // to Boost, or this does not compile.
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto member) { values.push_back(member.value); });
    std::ranges::sort(values);
    for (E value : values) {
        each(value);
    }
}

}  // namespace

// ---- Ad ------------------------------------------------------------------------------------------------------

std::span<const CheatDeclaration> AdCheats::Declarations() const {
    // Static because the base receives a span, which does not own its entries: the table must
    // outlive the call. The same holds for the tables of the other menus.
    static const std::array table{CheatAction("Serve Ad", &AdCheats::DriveEventBusStopBlockedByCar)};
    return table;
}

void AdCheats::Init(ApplicationManager& applicationManager) {
    // The base builds the button while adProvider is still empty; the handler reads the member at
    // the press, not at the build.
    CheatMenuBase::Init(applicationManager);
    adProvider = applicationManager.AdProvider();
}

// Requests an ad, as its button's title says, and triggers no drive event. Without a provider
// nothing happens.
void AdCheats::DriveEventBusStopBlockedByCar() {
    if (adProvider) {
        (void)AsyncHelper::LogExceptionIfFaulted(adProvider->ServeAd());
    }
}

// ---- Company -------------------------------------------------------------------------------------------------

std::span<const CheatDeclaration> CheatCompany::Declarations() const {
    using C = CheatCompany;
    // The order here is the order of the buttons. Titles are independent of the member names, so a
    // new button needs an entry here as well as a member.
    static const std::array table{
        CheatAction("Complete Current Mission", &C::CompleteCurrentMission),
        CheatAction("Unlock all Buses", &C::UnlockAllBuses),
        CheatAction("Unlock all Districts", &C::UnlockAllDistricts),
        CheatAction("Unlock all Routes", &C::UnlockAllRoutes),
        CheatAction("Generate Daily Missions", &C::GenerateDailyMissions),
        CheatAction("Complete Daily Missions", &C::CompleteDailyMissions),
        CheatAction("Get 100 Driver XP", &C::GetDriverXP100),
        CheatAction("Get 1000 Driver XP", &C::GetDriverXP1000),
        CheatAction("Get 100 Reputation", &C::GetManagementXP100),
        CheatAction("Get 1000 Reputation", &C::GetManagementXP1000),
        CheatAction("Get 10200 Reputation", &C::GetManagementXP12000),
        CheatAction("Get 100.000 Credits", &C::GetCredits),
        CheatAction("Test PopupOrder", &C::TestPopupOrder),
        CheatAction("Test Tutorial Popup", &C::TestTutorialPopup),
        CheatAction("Test Mission Popup", &C::TestMissionPopup),
        CheatAction("Test Reveal Popup", &C::TestRevealPopup),
        CheatAction("Debug Bark", &C::DebugBark),
        CheatAction("Debug VO", &C::DebugVO),
    };
    return table;
}

void CheatCompany::CompleteCurrentMission() {
    // The lookup is repeated at each press, and the registry is tested first because it is empty
    // until Init has built the widgets. The other company actions that need a service follow the
    // same pattern.
    if (auto* missions = Registry() ? Registry()->Get<MissionManager>() : nullptr) {
        missions->ForceCompleteCurrentMission();
    }
}

void CheatCompany::UnlockAllBuses() {
    if (auto* unlocks = Registry() ? Registry()->Get<UnlockManager>() : nullptr) {
        // Goes by the enumeration and not by a list of available buses, so a bus added to the
        // description of BusID is included without a change here.
        ForEachValue<BusID>([unlocks](BusID bus) { unlocks->ForceUnlock(bus); });
    }
}

void CheatCompany::UnlockAllDistricts() {
    if (auto* unlocks = Registry() ? Registry()->Get<UnlockManager>() : nullptr) {
        ForEachValue<DistrictID>([unlocks](DistrictID district) { unlocks->ForceUnlock(district); });
    }
}

void CheatCompany::UnlockAllRoutes() {
    auto* unlocks = Registry() ? Registry()->Get<UnlockManager>() : nullptr;
    auto* routes = Registry() ? Registry()->Get<RouteManager>() : nullptr;
    // Both services are needed: the routes give the IDs and the unlocks take them. With either
    // missing, nothing is unlocked.
    if (unlocks != nullptr && routes != nullptr) {
        // Routes come from the manager's list at the time of the press, unlike buses and
        // districts, which come from their enumerations.
        for (const Route& route : routes->GetRoutes(true)) {
            unlocks->ForceUnlock(route.ID());
        }
    }
}

void CheatCompany::GenerateDailyMissions() {
    if (auto* missions = Registry() ? Registry()->Get<MissionManager>() : nullptr) {
        missions->ForceGenerateNewDailyMissions();
    }
}

void CheatCompany::CompleteDailyMissions() {
    if (auto* missions = Registry() ? Registry()->Get<MissionManager>() : nullptr) {
        missions->ForceCompleteDailies();
    }
}

// Shared by the five XP buttons: true credits the driver, false the management, which the titles
// call reputation. GetManagementXP100, for example, passes false and 100.
void CheatCompany::ApplyXP(bool driver, int64_t xp) const {
    if (auto* experience = Registry() ? Registry()->Get<ExperienceManager>() : nullptr) {
        experience->ApplyXP(driver ? ExperienceTarget::Driver : ExperienceTarget::Managment, xp);
    }
}

void CheatCompany::GetDriverXP100() { ApplyXP(true, 100); }
void CheatCompany::GetDriverXP1000() { ApplyXP(true, 1000); }
void CheatCompany::GetManagementXP100() { ApplyXP(false, 100); }
void CheatCompany::GetManagementXP1000() { ApplyXP(false, 1000); }
// Grants 10200, the amount in the button's title.
void CheatCompany::GetManagementXP12000() { ApplyXP(false, 10200); }

void CheatCompany::GetCredits() {
    if (auto* company = Registry() ? Registry()->Get<CompanyManager>() : nullptr) {
        // The dot in the title's "100.000" separates thousands: the grant is one hundred thousand.
        company->GrantMoney(100000);
    }
}

// Makes the three requests back to back and does not wait for a popup to close in between. The
// middle step asks for a real completion of the current mission.
void CheatCompany::TestPopupOrder() {
    TestTutorialPopup();
    TestMissionPopup();
    TestRevealPopup();
}

void CheatCompany::TestTutorialPopup() {
    if (auto* tutorial = Registry() ? Registry()->Get<TutorialManager>() : nullptr) {
        tutorial->ShowDebugStep();
    }
}

// Nothing is simulated here: the current mission is completed for real, so a press can change the
// player's progress, also by way of TestPopupOrder.
void CheatCompany::TestMissionPopup() { CompleteCurrentMission(); }

void CheatCompany::TestRevealPopup() {
    if (auto* reveals = Registry() ? Registry()->Get<RevealManager>() : nullptr) {
        reveals->ShowDebugReveal();
    }
}

void CheatCompany::DebugBark() {
    if (auto* audio = Registry() ? Registry()->Get<AudioManager>() : nullptr) {
        audio->PlayDebugBark();
    }
}

void CheatCompany::DebugVO() {
    if (auto* audio = Registry() ? Registry()->Get<AudioManager>() : nullptr) {
        audio->PlayDebugVO();
    }
}

// ---- Debug Visuals -------------------------------------------------------------------------------------------

std::span<const CheatDeclaration> CheatDebug::Declarations() const {
    // Each option pairs a getter with a setter. The base calls the getter while it builds the
    // toggle and at each refresh, and the setter when the toggle changes.
    static const std::array table{
        CheatOption("PassengerVisualizations", &CheatDebug::PassengerVisualizations, &CheatDebug::SetPassengerVisualizations),
        CheatOption("PedestrianVisualizations", &CheatDebug::PedestrianVisualizations, &CheatDebug::SetPedestrianVisualizations),
    };
    return table;
}

// The flags live in DebugVisualizations, not in this menu. That lets the getters run during the
// base's Init, when the registry is still empty, and lets a refresh pick up changes made
// elsewhere.
bool CheatDebug::PassengerVisualizations() const { return DebugVisualizations::PassengerVisualizations(); }
void CheatDebug::SetPassengerVisualizations(bool value) { DebugVisualizations::SetPassengerVisualizations(value); }
bool CheatDebug::PedestrianVisualizations() const { return DebugVisualizations::PedestrianVisualizations(); }
void CheatDebug::SetPedestrianVisualizations(bool value) { DebugVisualizations::SetPedestrianVisualizations(value); }

// ---- Drive Event ---------------------------------------------------------------------------------------------

std::span<const CheatDeclaration> CheatDriveEvent::Declarations() const {
    using C = CheatDriveEvent;
    // The title and the enumerator that the member passes to ForceEvent have to agree; the
    // member's name need not, as the PassengerAsleep entry with DriveEventBlockedCar shows.
    static const std::array table{
        CheatAction("Trigger DriveEvent BusStopBlockedByCar", &C::DriveEventBusStopBlockedByCar),
        CheatAction("Trigger DriveEvent BusWindscreenDirty", &C::DriveEventBusWindscreenDirty),
        CheatAction("Trigger DriveEvent PassengerAsleep", &C::DriveEventBlockedCar),
        CheatAction("Trigger DriveEvent PassengerBlocksDoor", &C::DriveEventPassengerBlocksDoor),
        CheatAction("Trigger DriveEvent PassengerLateToGetOff", &C::DriveEventPassengerLateToGetOff),
        CheatAction("DriveEvent Sucess", &C::DriveEventSuccess),
        CheatAction("DriveEvent Fail", &C::DriveEventFail),
    };
    return table;
}

void CheatDriveEvent::Init(ApplicationManager& applicationManager) {
    CheatMenuBase::Init(applicationManager);
    // Looked up once: a DriveEventGameplay registered after this point is not picked up, and the
    // buttons then do nothing.
    if (auto* driveEvents = applicationManager.Get<DriveEventGameplay>()) {
        driveEventGameplay = Engine::Ref<DriveEventGameplay>(*driveEvents);
    }
}

void CheatDriveEvent::DriveEventBusStopBlockedByCar() {
    if (driveEventGameplay) {
        driveEventGameplay->ForceEvent(DriveEvent::BusStopBlockedByCar);
    }
}

void CheatDriveEvent::DriveEventBusWindscreenDirty() {
    if (driveEventGameplay) {
        driveEventGameplay->ForceEvent(DriveEvent::BusWindscreenDirty);
    }
}

void CheatDriveEvent::DriveEventBlockedCar() {
    if (driveEventGameplay) {
        driveEventGameplay->ForceEvent(DriveEvent::PassengerAsleep);
    }
}

void CheatDriveEvent::DriveEventPassengerBlocksDoor() {
    if (driveEventGameplay) {
        driveEventGameplay->ForceEvent(DriveEvent::PassengerBlocksDoor);
    }
}

void CheatDriveEvent::DriveEventPassengerLateToGetOff() {
    if (driveEventGameplay) {
        driveEventGameplay->ForceEvent(DriveEvent::PassengerLateToGetOff);
    }
}

// Makes the same call as DriveEventFail; the flag alone tells success from failure.
void CheatDriveEvent::DriveEventSuccess() {
    if (driveEventGameplay) {
        driveEventGameplay->ForceComplited(true);
    }
}

void CheatDriveEvent::DriveEventFail() {
    if (driveEventGameplay) {
        driveEventGameplay->ForceComplited(false);
    }
}

// ---- Graphics ------------------------------------------------------------------------------------------------

std::span<const CheatDeclaration> CheatFSR::Declarations() const {
    using C = CheatFSR;
    // Apart from the two defaults and the last entry, the FSR buttons pass a fixed index, and the
    // DRS buttons pass a share of the resolution that ApplyDRS turns into an index.
    static const std::array table{
        CheatAction("FSR Default", &C::FSRDefault),
        CheatAction("FSR Off", &C::FSROff),
        CheatAction("FSR UltraQuality", &C::FSRUltraQuality),
        CheatAction("FSRQuality", &C::FSRQuality),
        CheatAction("FSRBalanced", &C::FSRBalanced),
        CheatAction("FSR Performance", &C::FSRPerformance),
        CheatAction("DRS Default", &C::DRSDefault),
        CheatAction("DRS 100%", &C::DRSOption0),
        CheatAction("DRS 90%", &C::DRSOption1),
        CheatAction("DRS 80%", &C::DRSOption2),
        CheatAction("DRS 70%", &C::DRSOption3),
        CheatAction("DRS 60%", &C::DRSOption4),
        CheatAction("DRS 50%", &C::DRSOption5),
        CheatAction("DRS ToggleForceWorst", &C::DRSToggleForceWorst),
    };
    return table;
}

// Applies a level by its index, with the option's value count alongside. The index is not compared
// with the count here, so callers must pass one that exists.
void CheatFSR::ApplyFSR(int32_t index) {
    if (auto* option = SettingsManager::GetGloablSettingsOption<DynamicResolutionFSRSettingsOption>()) {
        option->ApplySetting(index, option->ValueCount());
    }
}

void CheatFSR::ApplyDRS(float share) {
    auto* option = SettingsManager::GetGloablSettingsOption<DynamicResolutionScalingSettingsOption>();
    if (option == nullptr) {
        return;
    }
    // The option's scales run upwards from 50 %: each entry applies the index of the share its title names.
    const auto& scales = DynamicResolutionScalingSettingsOption::Options;
    // Compared with a tolerance because decimal shares such as 0.9 have no exact float. With
    // scales of 0.5, 0.6, 0.7, 0.8, 0.9 and 1.0, a share of 0.8 gives index 3.
    const auto found = std::ranges::find_if(scales, [share](float scale) { return std::abs(scale - share) < 1e-4f; });
    // A share that the option does not offer falls back to the default index instead of yielding
    // one past the end.
    const auto index = static_cast<int32_t>(found == scales.end() ? option->DefaultValueIndex() : found - scales.begin());
    option->ApplySetting(index, option->ValueCount());
}

// Asks the option for its default index at each press, so a changed default needs no change here.
void CheatFSR::FSRDefault() {
    if (auto* option = SettingsManager::GetGloablSettingsOption<DynamicResolutionFSRSettingsOption>()) {
        option->ApplySetting(option->DefaultValueIndex(), option->ValueCount());
    }
}

// Index 0 is off, and the indices then rise with quality, from Performance at 1 to UltraQuality at
// 4, the reverse of the order of the buttons. They rely on the order of the option's values, so a
// change there must be followed here.
void CheatFSR::FSROff() { ApplyFSR(0); }
void CheatFSR::FSRUltraQuality() { ApplyFSR(4); }
void CheatFSR::FSRQuality() { ApplyFSR(3); }
void CheatFSR::FSRBalanced() { ApplyFSR(2); }
void CheatFSR::FSRPerformance() { ApplyFSR(1); }

void CheatFSR::DRSDefault() {
    if (auto* option = SettingsManager::GetGloablSettingsOption<DynamicResolutionScalingSettingsOption>()) {
        option->ApplySetting(option->DefaultValueIndex(), option->ValueCount());
    }
}

// The numbers in the names count down from full resolution and are not option indices: DRSOption0
// asks for 100 %, which lies at the upper end of the scales.
void CheatFSR::DRSOption0() { ApplyDRS(1.0f); }
void CheatFSR::DRSOption1() { ApplyDRS(0.9f); }
void CheatFSR::DRSOption2() { ApplyDRS(0.8f); }
void CheatFSR::DRSOption3() { ApplyDRS(0.7f); }
void CheatFSR::DRSOption4() { ApplyDRS(0.6f); }
void CheatFSR::DRSOption5() { ApplyDRS(0.5f); }

void CheatFSR::DRSToggleForceWorst() {
    // The override itself holds the state of the toggle, so the menu keeps no flag: a press clears
    // an override that is set, whoever set it, and the next press can set one again.
    if (DynamicResolutionScaling::OverrideScale()) {
        DynamicResolutionScaling::SetOverrideScale(std::nullopt);
        return;
    }
    if (auto* option = SettingsManager::GetGloablSettingsOption<DynamicResolutionScalingSettingsOption>()) {
        DynamicResolutionScaling::SetOverrideScale(glm::vec2(option->ValueRaw()));
    }
}

}  // namespace Taviq::Kelvor
