#pragma once

#include "app/platform/PlatformSystem.h"
#include "debug/DebugManager.h"
#include "drive/state/StateDriveRoute.h"
#include "framework/binding/ValueBindings.h"

namespace Taviq::Kelvor {

using DrivePauseMenuPopupState = StateDriveRoute::DrivePauseMenuPopupState;

/// The drive state the pause menu sits under, followed for its changes.
template <class Base>
class DriveStateBinding : public Base {
protected:
    void BindData() override { state = this->Owner().template GetComponentInParent<StateDriveRoute>(); }
    void Bindings() override {
        Base::Bindings();
        if (state) {
            this->BindAndEvaluate(state.Get());
        }
    }
    Engine::Ref<StateDriveRoute> state;
};

/// Shown on the pause pages of `targetState`: every flag of the drive's page is one of the target's.
class BindActive_RouteDrive_PauseMenuPopupState final : public DriveStateBinding<Bindings::BindActive> {
public:
    DrivePauseMenuPopupState targetState = DrivePauseMenuPopupState::General;
    [[nodiscard]] static bool Shows(DrivePauseMenuPopupState state, DrivePauseMenuPopupState target) {
        return (static_cast<int32_t>(state) & ~static_cast<int32_t>(target)) == 0;
    }

protected:
    bool IsVisible() override { return state && Shows(state->PauseMenuPopupState(), targetState); }
};

/// Opens one page of the pause menu.
class BindButton_RouteDrive_SetPauseMenuPopupState final : public DriveStateBinding<Bindings::BindButton> {
public:
    DrivePauseMenuPopupState targetState = DrivePauseMenuPopupState::General;

protected:
    void OnClick() override {
        if (state) {
            state->SetPauseMenuState(targetState);
        }
    }
};

/// Back to the road.
class BindButton_RouteDrive_ContinueDrive final : public DriveStateBinding<Bindings::BindButton> {
protected:
    void OnClick() override {
        if (state) {
            state->UserContinueDrive();
        }
    }
};

/// Puts the bus back on the road.
class BindButton_RouteDrive_Reset final : public DriveStateBinding<Bindings::BindButton> {
protected:
    void OnClick() override {
        if (state) {
            state->UserResetBus();
        }
    }
};

/// Gives up the drive; the drive asks first.
class BindButton_RouteDrive_EndDrive final : public DriveStateBinding<Bindings::BindButton> {
protected:
    void OnClick() override {
        if (state) {
            state->EndDrive(false);
        }
    }
};

/// The bug-report element: shown where the platform takes bug reports and a report form is configured, so that no
/// button stands there that would open nothing.
class BindActive_Platfrom_AllowBugReport final : public Bindings::BindActive {
protected:
    void BindData() override {}
    void Bindings() override {
        BindActive::Bindings();
        BindExternal<PlatformSystem>([this](PlatformSystem* system) { platformSystem = system; });
        BindExternal<DebugManager>([this](DebugManager* manager) { debugManager = manager; });
    }
    bool IsVisible() override {
        const IPlatform* platform = platformSystem != nullptr ? platformSystem->Platform() : nullptr;
        return platform != nullptr && platform->AllowBugReports() && debugManager != nullptr && !debugManager->reportUrl.empty();
    }

private:
    PlatformSystem* platformSystem = nullptr;
    DebugManager* debugManager = nullptr;
};

/// Opens the prefilled bug-report form of the published debug manager.
class BindButton_PauseMenu_MakeBugReport final : public Bindings::BindButton {
protected:
    void BindData() override {}
    void Bindings() override {
        BindButton::Bindings();
        BindExternal<DebugManager>([this](DebugManager* manager) { debugManager = manager; });
    }
    void OnClick() override {
        if (debugManager != nullptr) {
            debugManager->MakeBugReport();
        }
    }

private:
    DebugManager* debugManager = nullptr;
};

}  // namespace Taviq::Kelvor
