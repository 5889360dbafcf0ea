/*
 * Gives each screen and flow of the game a fixed number, and lists the names a second time so that
 * Boost.Describe can reflect them.
 */
#pragma once

#include <cstdint>

#include <boost/describe/enum.hpp>

namespace Taviq::Kelvor {

/// The game's screens and flows. The values are fixed: they appear in content and in analytics reports.
enum class EGameStateType : int32_t {
    // Sits outside the range of real screens; the state manager gives it back when no state is
    // current or a class is not in its list.
    None = -1,
    Loading = 0,
    SignIn = 1,
    StartUp = 2,
    DriveDebug = 3,
    CompanyCreation = 4,
    CompanySelection = 5,
    MainMenu = 6,
    MainMenuSubmenu = 7,
    RouteSelection = 8,
    BusGarage = 9,
    BusDealersip = 10,
    DriveRoute = 11,
    RouteEnd = 12,
    Quests = 13,
    // The numbers skip 14 here, and 18 and 19 further down, so a value cannot serve as a dense
    // index.
    Settings = 15,
    Statistics = 16,
    DriveBenchmark = 17,
    PrivacySettings = 20,
    ImprintAndCredits = 21,
    Support = 22,
    VandrelStart = 23,
    VandrelSelectBus = 24,
    VandrelEnd = 25,
    OptIn = 26,
};
// Reflection knows just the enumerators repeated here, so a new screen has to be added to both
// lists.
BOOST_DESCRIBE_ENUM(EGameStateType, None, Loading, SignIn, StartUp, DriveDebug, CompanyCreation, CompanySelection, MainMenu,
                    MainMenuSubmenu, RouteSelection, BusGarage, BusDealersip, DriveRoute, RouteEnd, Quests, Settings, Statistics,
                    DriveBenchmark, PrivacySettings, ImprintAndCredits, Support, VandrelStart, VandrelSelectBus, VandrelEnd, OptIn)

}  // namespace Taviq::Kelvor
