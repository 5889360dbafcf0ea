#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "framework/binding/BindBase.h"

namespace Engine {
class Text;
}

namespace Taviq::Kelvor {

class BusRoute;
class BusStop;
class GameplayManager;

/// The bus's destination display: the route number and the current stop's name in 3D text, the name scrolling one
/// character a step when it is too long for the display, optionally resting at its start each time round. It joins the drive's modules to
/// hear when the bus is placed on its route; destroyed with the bus, it is dropped from the modules and leaves the route. A stop met while
/// the stop catalogue is still loading is named as soon as it has loaded.
class ScrollText : public Bindings::BindBase, public IGameplay {
public:
    int maxCharacters = 12;
    float scrollSpeed = 1.0f;  ///< s of game time a step
    /// s of game time that a long name rests at its start, each time round, before it scrolls on: so it is read
    /// from its first letter. 0 scrolls without a rest.
    float restAtStart = 0.0f;
    std::vector<Engine::Ref<Engine::Text>> stopID;
    std::vector<Engine::Ref<Engine::Text>> stopTexts;
    std::string overrideStop;  ///< shown until a route is known

    ScrollText() : BindBase(UpdatePass::Content) {}
    ~ScrollText() override;

    void SetStop(const std::string& text);
    void SetRouteNumber(const std::string& text);
    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;

    [[nodiscard]] const std::shared_ptr<BusRoute>& PlayerRoute() const { return playerRoute; }

    void Update() override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void BindData() override {}
    void Bindings() override;
    bool BindingUpdate() override { return false; }

private:
    void ScrollStep();
    void ShowStop(Engine::Ref<BusStop> stop);
    void LeaveRoute();

    float currentTime = 0.0f;  ///< s of game time of the last step
    std::string stopText;
    std::string routeNumberText;
    int stopIndex = 0;
    int stopMaxIndex = 0;
    GameplayManager* gameplayManager = nullptr;  // a service that outlives the bus
    std::shared_ptr<BusRoute> playerRoute;
    /// A stop shown before the stop catalogue had loaded: named once it has.
    Engine::Ref<BusStop> unnamedStop;
};

}  // namespace Taviq::Kelvor
