#pragma once

#include "app/states/GameState.h"

namespace Taviq::Kelvor {

/// The sign-in screen's place among the states. Start-up signs the player in without showing it (the platform's
/// games service does that, in the background), so no switch leads here; it stays in the list for the screens'
/// data that name it.
class StateSignIn : public GameState {};

}  // namespace Taviq::Kelvor
