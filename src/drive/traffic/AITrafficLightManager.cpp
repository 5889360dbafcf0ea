/*
 * Steps a junction's light groups through red-and-yellow, green, yellow and red, one group at a
 * time. Start puts the groups on red and launches the Cycle routine, which counts timeLeft down
 * and calls Advance once it has run out. Advance moves the current group to its next state, and
 * ApplyToCurrentGroup hands that to the group's lights, which switch their lamps and tell their
 * routes to stop or go. The turn passes on only from red, so the groups that are not current stay
 * red meanwhile. A bus override is read afresh at each handover and each resume of the routine.
 */
#include "drive/traffic/AITrafficLightManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Pellacor::Flowmere {

void AITrafficLight::EnableRedLight() { Show(TrafficLightCycle::Red); }
void AITrafficLight::EnableRedAndYellowLight() { Show(TrafficLightCycle::RedYellow); }
void AITrafficLight::EnableGreenLight() { Show(TrafficLightCycle::Green); }
void AITrafficLight::EnableYellowLight() { Show(TrafficLightCycle::Yellow); }

void AITrafficLight::Show(TrafficLightCycle state) {
    shown = state;
    auto lit = [](const Engine::Ref<Engine::Object>& lamp, bool on) {
        // A missing lamp is skipped, and one already in the wanted state is left alone, so
        // repeating a state causes no further SetActive calls.
        if (lamp && lamp->ActiveSelf() != on) {
            lamp->SetActive(on);
        }
    };
    lit(redLamp, state == TrafficLightCycle::Red || state == TrafficLightCycle::RedYellow);
    lit(yellowLamp, state == TrafficLightCycle::RedYellow || state == TrafficLightCycle::Yellow);
    lit(greenLamp, state == TrafficLightCycle::Green);
    // Only green lets cars go: red-and-yellow holds them like red, and yellow already stops them.
    bool stop = state != TrafficLightCycle::Green;
    if (waypointRoute) {
        waypointRoute->StopForTrafficlight(stop);
    }
    for (const auto& route : waypointRoutes) {
        if (route) {
            route->StopForTrafficlight(stop);
        }
    }
}

namespace {

// Show is private to the light, so the manager reaches each state through the matching public
// method.
void ShowOn(AITrafficLight& light, TrafficLightCycle state) {
    switch (state) {
        case TrafficLightCycle::Red:
            light.EnableRedLight();
            break;
        case TrafficLightCycle::RedYellow:
            light.EnableRedAndYellowLight();
            break;
        case TrafficLightCycle::Green:
            light.EnableGreenLight();
            break;
        case TrafficLightCycle::Yellow:
            light.EnableYellowLight();
            break;
    }
}

}  // namespace

void AITrafficLightManager::Start() {
    const int groups = static_cast<int>(trafficLightCycles.size());
    isTrafficLightGroupRed.assign(trafficLightCycles.size(), true);
    if (groups == 0) {
        Engine::Log::Warning("There are no lights assigned to this TrafficLightManger, it will be disabled.");
        // Returning here keeps the routine from starting without groups, where Advance would take
        // a remainder by zero and index an empty list.
        SetEnabled(false);
        return;
    }
    currentGroupIndex = 0;
    currentGroupCycle = TrafficLightCycle::Red;
    for (int group = 0; group < groups; ++group) {
        for (const auto& light : trafficLightCycles[static_cast<size_t>(group)].trafficLights) {
            if (light) {
                ShowOn(*light, group == currentGroupIndex ? currentGroupCycle : TrafficLightCycle::Red);
            }
        }
        isTrafficLightGroupRed[static_cast<size_t>(group)] = group != currentGroupIndex || currentGroupCycle == TrafficLightCycle::Red;
    }
    // With no time left, Cycle advances on its first pass instead of waiting out the initial red.
    // As group 0 is current and red, that hands the turn on: with three groups and no bus
    // override, group 1 turns green first and group 0 last.
    timeLeft = 0;
    StartRoutine(Cycle());
}

float AITrafficLightManager::TimeOfCurrentState() const {
    const AITrafficLightCycle& cycle = trafficLightCycles[static_cast<size_t>(currentGroupIndex)];
    switch (currentGroupCycle) {
        case TrafficLightCycle::Red:
            return cycle.redtimer;
        case TrafficLightCycle::Green:
            return cycle.greenTimer;
        case TrafficLightCycle::RedYellow:
        case TrafficLightCycle::Yellow:
            return cycle.yellowTimer;
    }
    return 0;
}

void AITrafficLightManager::ApplyToCurrentGroup() {
    for (const auto& light : trafficLightCycles[static_cast<size_t>(currentGroupIndex)].trafficLights) {
        if (light) {
            ShowOn(*light, currentGroupCycle);
        }
    }
    // Kept in step with the lamps here, since this group is the only one whose state changes after
    // Start.
    isTrafficLightGroupRed[static_cast<size_t>(currentGroupIndex)] = currentGroupCycle == TrafficLightCycle::Red;
}

void AITrafficLightManager::Advance() {
    const int groups = static_cast<int>(trafficLightCycles.size());
    switch (currentGroupCycle) {
        case TrafficLightCycle::RedYellow:
            currentGroupCycle = TrafficLightCycle::Green;
            break;
        case TrafficLightCycle::Green:
            currentGroupCycle = TrafficLightCycle::Yellow;
            break;
        case TrafficLightCycle::Yellow:
            currentGroupCycle = TrafficLightCycle::Red;
            break;
        // An override index past the last group falls back to the normal order, in which the last
        // group is followed by group 0. If the bus's group has just had its turn, it gets the next
        // one too.
        case TrafficLightCycle::Red:
            // The group's turn is over; the bus's group, when one is asked for, goes next.
            currentGroupIndex = busOverrideIndex >= 0 && busOverrideIndex < groups ? busOverrideIndex : (currentGroupIndex + 1) % groups;
            currentGroupCycle = TrafficLightCycle::RedYellow;
            break;
    }
    ApplyToCurrentGroup();
    // The new state's time replaces what was left, so it must be read after both the group and its
    // state have changed.
    timeLeft = TimeOfCurrentState();
}

Engine::Routine AITrafficLightManager::Cycle() {
    while (true) {
        // Timers of 0 or less would advance for ever: one full round of every group's four states is the most a
        // resume may take, and then the lights wait a frame.
        const int mostAdvances = 4 * static_cast<int>(trafficLightCycles.size());
        for (int advances = 0; timeLeft <= 0 && advances < mostAdvances; ++advances) {
            Advance();
        }
        const bool busGroupCurrent = busOverrideIndex >= 0 && busOverrideIndex == currentGroupIndex;
        if (busOverrideIndex < 0) {
            timeLeft -= 1;
        } else if (busGroupCurrent) {
            if (currentGroupCycle == TrafficLightCycle::Green) {
                // The green is held by not counting down and by keeping at least 2 s on the clock.
                // When the override ends, the countdown goes on from there, so the light does not
                // change at once.
                timeLeft = std::max(timeLeft, 2.0f);
            } else {
                timeLeft -= 1;
            }
        } else {
            timeLeft -= 1;
            if (currentGroupCycle == TrafficLightCycle::Green) {
                // Another group's green is cut short to bring the bus's turn nearer: with 12 s
                // left, the count drops to 11 and then to 2. Its yellow and red still run their
                // own times.
                timeLeft = std::min(timeLeft, 2.0f);
            }
        }
        // Waiting at most a second at a time lets a changed override take effect soon, even in the
        // middle of a long green.
        auto next = Engine::Wait::Seconds(std::clamp(timeLeft, 0.0f, 1.0f));
        co_await next;
    }
}

}  // namespace Pellacor::Flowmere
