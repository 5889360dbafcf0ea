#pragma once

#include "app/states/GameState.h"
#include "app/states/StateBusDealership.h"
#include "app/states/StateBusGarage.h"
#include "app/states/StateCompanyCreation.h"
#include "app/states/StateCompanySelection.h"
#include "app/states/StateMainMenu.h"
#include "app/states/StateMainMenuSubmenu.h"
#include "app/states/StateOptIn.h"
#include "app/states/StateQuests.h"
#include "app/states/StateRouteSelection.h"
#include "app/states/StateSettings.h"
#include "app/states/StateSignIn.h"
#include "app/states/StateStatistics.h"
#include "app/states/StateSupport.h"
#include "app/states/StateVandrel.h"

namespace Taviq::Kelvor {

// The game's states that have no behaviour of their own yet: each is its screen's object and canvas. A state moves
// to a file of its own when it gains behaviour.

/// Current while start-up runs; entered before the services are wired.
class StateStartUp : public GameState {};

}  // namespace Taviq::Kelvor
