#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Object;
class Text;
}  // namespace Engine

namespace Taviq::Kelvor {

class DebugManager;

/// The frame-rate and memory readout in a corner of a debug build: frames a second, the mean frame time and the
/// memory the game holds, refreshed a few times a second. Its object is switched on and off as a whole.
class PerformanceOverlay : public Engine::Component {
public:
    Engine::Ref<Engine::Text> label;
    float refreshInterval = 0.5f;  ///< s of real time between two readings

    /// "60 fps · 16.7 ms · 312 MB".
    [[nodiscard]] static std::string Reading(double framesPerSecond, double frameMs, uint64_t residentBytes);
    /// The game's resident memory, from the system; 0 when it cannot be read.
    [[nodiscard]] static uint64_t ResidentBytes();

    void Update() override;

protected:
    void OnEnable() override;

private:
    double elapsed = 0.0;  // s since the last reading
    int frames = 0;
};

/// The on-screen error console of a debug build: the latest errors the debug manager kept, newest last.
class DeveloperConsole : public Engine::Component {
public:
    Engine::Ref<Engine::Text> label;
    Engine::Ref<Engine::Object> panel;  ///< below the console's object; shown only while there are errors
    Engine::Ref<DebugManager> manager;
    int shownLines = 4;  ///< the latest errors shown

    void Update() override;

protected:
    void OnEnable() override;

private:
    void Refresh();

    uint64_t shownVersion = 0;
};

}  // namespace Taviq::Kelvor
