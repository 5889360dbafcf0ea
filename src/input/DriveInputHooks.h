#pragma once

#include <functional>

#include "engine/input/InputAction.h"
#include "input/UserAction.h"

namespace Taviq::Kelvor {

/// What the driving input asks of the drive and the interface: five flags and two calls. Each may be left empty
/// (the flag reads false, the call does nothing), so a bus can be driven before the drive state, the popups, the
/// ticket sale or the radial menu exist.
struct DriveInputHooks {
    std::function<bool()> ticketSellOpen;    ///< a passenger's ticket request is open
    std::function<bool()> anyPopupOpen;      ///< a generic popup is shown
    std::function<bool()> isPauseOpen;       ///< the drive's pause menu is shown
    std::function<bool()> radialMenuOpen;    ///< the drive's radial menu is open
    std::function<bool()> blockBusThrottle;  ///< the route-start camera animation runs: no throttle, no brake
    std::function<void(UserAction)> reportAction;
    std::function<void(const Engine::InputActionContext&)> interactPerformed;  ///< the drive notifications' interact button
    /// The route drive runs; without it the bus input skips its per-frame work.
    bool hasDriveState = false;

    [[nodiscard]] static bool Ask(const std::function<bool()>& flag) { return flag && flag(); }
};

}  // namespace Taviq::Kelvor
