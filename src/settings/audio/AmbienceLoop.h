#pragma once

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// A looping sound of the place, such as the town's hum, heard while its object is enabled.
class AmbienceLoop : public Engine::Component {
public:
    std::string event;  ///< event path of a looping event

    [[nodiscard]] const Engine::EventInstance& Instance() const { return instance; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::EventInstance instance;
};

}  // namespace Taviq::Kelvor
