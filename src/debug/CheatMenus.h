#pragma once

#include <memory>
#include <span>
#include <string>

#include "debug/CheatMenuBase.h"
#include "engine/core/Ref.h"

namespace Taviq::Kelvor {

class DriveEventGameplay;
class IAdProvider;

/// "Ad": asks the platform for a rewarded advert.
class AdCheats final : public CheatMenuBase {
public:
    [[nodiscard]] std::string Title() const override { return "Ad"; }
    void Init(ApplicationManager& applicationManager) override;

    /// "Serve Ad"; its result is not used.
    void DriveEventBusStopBlockedByCar();

protected:
    [[nodiscard]] std::span<const CheatDeclaration> Declarations() const override;

private:
    std::shared_ptr<IAdProvider> adProvider;
};

/// "Company": progress, money, unlocks and the popups of the career, at the press of a button.
class CheatCompany final : public CheatMenuBase {
public:
    [[nodiscard]] std::string Title() const override { return "Company"; }

    void CompleteCurrentMission();
    void UnlockAllBuses();
    void UnlockAllDistricts();
    void UnlockAllRoutes();
    void GenerateDailyMissions();
    void CompleteDailyMissions();
    void GetDriverXP100();
    void GetDriverXP1000();
    void GetManagementXP100();
    void GetManagementXP1000();
    /// "Get 10200 Reputation".
    void GetManagementXP12000();
    void GetCredits();
    /// The tutorial's, the mission's and the reveal's popup, in that order.
    void TestPopupOrder();
    void TestTutorialPopup();
    void TestMissionPopup();
    void TestRevealPopup();
    void DebugBark();
    void DebugVO();

protected:
    [[nodiscard]] std::span<const CheatDeclaration> Declarations() const override;

private:
    void ApplyXP(bool driver, int64_t xp) const;
};

/// "Debug Visuals": the switches of the passengers' and pedestrians' debug drawings.
class CheatDebug final : public CheatMenuBase {
public:
    [[nodiscard]] std::string Title() const override { return "Debug Visuals"; }

    [[nodiscard]] bool PassengerVisualizations() const;
    void SetPassengerVisualizations(bool value);
    [[nodiscard]] bool PedestrianVisualizations() const;
    void SetPedestrianVisualizations(bool value);

protected:
    [[nodiscard]] std::span<const CheatDeclaration> Declarations() const override;
};

/// "Drive Event": starts a chosen incident of the drive, or ends the present one.
class CheatDriveEvent final : public CheatMenuBase {
public:
    [[nodiscard]] std::string Title() const override { return "Drive Event"; }
    void Init(ApplicationManager& applicationManager) override;

    void DriveEventBusStopBlockedByCar();
    void DriveEventBusWindscreenDirty();
    /// "Trigger DriveEvent PassengerAsleep".
    void DriveEventBlockedCar();
    void DriveEventPassengerBlocksDoor();
    void DriveEventPassengerLateToGetOff();
    void DriveEventSuccess();
    void DriveEventFail();

protected:
    [[nodiscard]] std::span<const CheatDeclaration> Declarations() const override;

private:
    Engine::Ref<DriveEventGameplay> driveEventGameplay;
};

/// "Graphics": the upscaler's levels and the lowest dynamic resolution, set directly on their options.
class CheatFSR final : public CheatMenuBase {
public:
    [[nodiscard]] std::string Title() const override { return "Graphics"; }

    void FSRDefault();
    void FSROff();
    void FSRUltraQuality();
    void FSRQuality();
    void FSRBalanced();
    void FSRPerformance();
    void DRSDefault();
    /// "DRS 100%" down to "DRS 50%", as their titles say.
    void DRSOption0();
    void DRSOption1();
    void DRSOption2();
    void DRSOption3();
    void DRSOption4();
    void DRSOption5();
    /// Holds the render scale at the option's lowest share, or lets it go again.
    void DRSToggleForceWorst();

protected:
    [[nodiscard]] std::span<const CheatDeclaration> Declarations() const override;

private:
    static void ApplyFSR(int32_t index);
    static void ApplyDRS(float share);
};

}  // namespace Taviq::Kelvor
