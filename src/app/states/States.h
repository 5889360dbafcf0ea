#pragma once

#include "app/states/GameState.h"
#include "app/states/StateRouteSelection.h"

namespace Taviq::Kelvor {

// The game's states that have no behaviour of their own yet: each is its screen's object and canvas. A state moves
// to a file of its own when it gains behaviour.

/// Current while start-up runs; entered before the services are wired.
class StateStartUp : public GameState {};
class StateSignIn : public GameState {};
class StateDebugDrive : public GameState {};
class StateCompanyCreation : public GameState {};
class StateCompanySelection : public GameState {};
class StateMainMenu : public GameState {};
class StateMainMenuSubmenu : public GameState {};
class StateBusGarage : public GameState {};
class StateBusDealership : public GameState {};
class StateRouteEnd : public GameState {};
class StateQuests : public GameState {};
class StateSettings : public GameState {};
class StateStatistics : public GameState {};
class StateDriveBenchmark : public GameState {};
class StatePrivacySettings : public GameState {};
class StateImprintAndCredits : public GameState {};
class StateSupport : public GameState {};
class StateVandrelStart : public GameState {};
class StateVandrelSelectBus : public GameState {};
class StateVandrelEnd : public GameState {};
class StateOptIn : public GameState {};

}  // namespace Taviq::Kelvor
