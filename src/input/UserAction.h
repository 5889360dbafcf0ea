#pragma once

#include <cstdint>

namespace Taviq::Kelvor {

/// What the player did, as the tutorial hears it. These are the actions that the driving input reports.
enum class UserAction : int32_t {
    None = 0,
    CameraOrbit = 265,
    ChangeCamera = 266,
    BusThrottle = 267,
    BusToggleDoor = 268,
    BusHorn = 269,
    BusSteer = 271,
    BusBreak = 272,
    BusHandbreak = 273,
    TogglePause = 274,
    BusResetVehicle = 275,
    BusRepairVehicle = 276,
    BusCameraZoom = 277,
    BusCycleIgnition = 278,
    BusIndicatorLeft = 279,
    BusIndicatorRight = 280,
    BusIndicatorOff = 281,
    BusToggleWindshieldWiper = 282,
    BusToggleHazardWarning = 283,
    BusToggleLights = 284,
    BusToggleSpeedLimiter = 285,
    BusToggleDriverDoor = 286,
    BusToggleDriverWindow = 287,
    BusToggleWindowBlinds = 288,
    BusToggleRadio = 289,
};

}  // namespace Taviq::Kelvor
