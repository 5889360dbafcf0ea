/*
 * Shows a route number and a stop name on text views, moving a window of `maxCharacters` over
 * names that are too long. A BusSpawn event brings the route, whose stop changes then lead through
 * ShowStop to SetStop, which resets the scroll state. Update retries a name that was not available
 * yet and calls ScrollStep when the wait is over.
 */
#include "ui/drive/ScrollText.h"

#include <algorithm>

#include "drive/GameplayManager.h"
#include "engine/core/Time.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "ui/drive/StopNames.h"

namespace Taviq::Kelvor {
namespace {

/// `count` characters of `text` from character `start`.
std::string Middle(const std::string& text, size_t start, size_t count) {
    // Characters are turned into bytes here so that no multi-byte one is cut: in "Zürich", start 2
    // skips 3 bytes.
    const size_t skip = Engine::Utf8::Left(text, start).size();
    return Engine::Utf8::Left(std::string_view(text).substr(skip), count);
}

}  // namespace

ScrollText::~ScrollText() { LeaveRoute(); }

void ScrollText::Awake() {
    BindBase::Awake();
    SetStop(overrideStop);
}

void ScrollText::Bindings() {
    BindBase::Bindings();
    BindExternal<GameplayManager>([this](GameplayManager* manager) {
        gameplayManager = manager;
        if (manager != nullptr) {
            manager->AddModule(Engine::Ref<IGameplay>::Of(static_cast<IGameplay&>(*this)));
        }
    });
}

void ScrollText::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus>, std::shared_ptr<BusRoute> route) {
    // The same route again is ignored, which avoids a second subscription and a restart of the
    // scrolling.
    if (gameplayEvent != GameplayEvent::BusSpawn || !route || !route->IsValid() || route == playerRoute) {
        return;
    }
    LeaveRoute();
    playerRoute = std::move(route);
    playerRoute->OnStopChange.Add(*this, &ScrollText::ShowStop);
    // The event only tells of later changes, so the current stop is shown by hand.
    ShowStop(playerRoute->GetCurrentStop());
    const std::string number = playerRoute->RouteData() ? playerRoute->RouteData()->RouteNumber : std::string();
    SetRouteNumber(number);
}

void ScrollText::LeaveRoute() {
    if (playerRoute) {
        playerRoute->OnStopChange.RemoveAll(*this);
    }
    // With the pointer cleared, a second call from the destructor after OnDestroy does nothing.
    playerRoute.reset();
    unnamedStop = {};
}

void ScrollText::OnDestroy() {
    LeaveRoute();
    BindBase::OnDestroy();
}

void ScrollText::ShowStop(Engine::Ref<BusStop> stop) {
    // The display names the stop's group; without a catalogue entry it keeps what it shows.
    unnamedStop = {};
    if (!stop) {
        return;
    }
    if (auto name = StopDisplayName(stop->busStopID)) {
        SetStop(*name);
    } else {
        // Update keeps asking until a name comes or another stop replaces this one.
        unnamedStop = stop;  // the catalogue may still be loading as the drive starts
    }
}

void ScrollText::SetRouteNumber(const std::string& text) {
    routeNumberText = text;
    for (auto& view : stopID) {
        if (view) {
            view->SetText(text);
        }
    }
}

void ScrollText::SetStop(const std::string& text) {
    const auto length = static_cast<int>(Engine::Utf8::Length(text));
    // With 12 places, "Central Station" (15 characters) runs from index 0 to 15. The last window,
    // " Central Sta", starts at the joining space, and index 0 follows on smoothly.
    stopText = length > maxCharacters ? text + " " + text : text;  // doubled for a seamless wrap
    stopIndex = 0;
    stopMaxIndex = length;
    ScrollStep();
}

void ScrollText::ScrollStep() {
    currentTime = static_cast<float>(Engine::Time::GameTime());
    std::string window = Middle(stopText, static_cast<size_t>(stopIndex), static_cast<size_t>(std::max(0, maxCharacters)));
    for (auto& view : stopTexts) {
        if (view) {
            view->SetText(window);
        }
    }
    // `stopIndex` is already the next position, so in Update a value of 1 means the start is on
    // display.
    stopIndex = stopIndex + 1 > stopMaxIndex ? 0 : stopIndex + 1;
}

void ScrollText::Update() {
    if (unnamedStop) {
        if (auto name = StopDisplayName(unnamedStop->busStopID)) {
            unnamedStop = {};
            SetStop(*name);
        }
    }
    // The step after the one that showed the start again is the one that waits for the rest.
    const float wait = stopIndex == 1 ? scrollSpeed + std::max(0.0f, restAtStart) : scrollSpeed;
    if (stopMaxIndex > maxCharacters && static_cast<float>(Engine::Time::GameTime()) - currentTime >= wait) {
        ScrollStep();
    }
}

}  // namespace Taviq::Kelvor
