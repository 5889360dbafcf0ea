#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <boost/describe/enum.hpp>
#include <glm/vec2.hpp>

#include "debug/CheatMenuBase.h"
#include "engine/core/Ref.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class PlayerInputManager;

/// "GameWorld": the drive's world (time of day, bus, traffic, pedestrians, input), the free camera, the interface,
/// and the end of the drive. While its object is active, a quick downward swipe of one finger hides or shows the
/// interface.
class CheatGameWorld final : public CheatMenuBase {
public:
    enum class SimulationTimeOfDayType : int32_t { Unknown = -1, Noon = 0, Morning = 1, Afternoon = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(SimulationTimeOfDayType, Unknown, Noon, Morning, Afternoon)
    enum class GenericEnabled : int32_t { Enabled = 0, Disabled = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(GenericEnabled, Enabled, Disabled)

    float maxDragTime = 1.0f;        ///< s of real time
    float minDragDistance = 100.0f;  ///< screen px, measured at half scale (see `Update`)

    [[nodiscard]] std::string Title() const override { return "GameWorld"; }
    /// After the base's: keeps the player's input and binds the cheat map's "ToggleUI" to "Toggle UI".
    void Init(ApplicationManager& applicationManager) override;

    [[nodiscard]] SimulationTimeOfDayType SimulationTimeOfDay() const;
    void SetSimulationTimeOfDay(SimulationTimeOfDayType value);
    [[nodiscard]] BusID PlayerBus() const;
    void SetPlayerBus(BusID value);
    [[nodiscard]] GenericEnabled Traffic() const;
    void SetTraffic(GenericEnabled value);
    [[nodiscard]] GenericEnabled Pedestrians() const;
    void SetPedestrians(GenericEnabled value);
    [[nodiscard]] GenericEnabled EnableBusInput() const;
    void SetEnableBusInput(GenericEnabled value);
    [[nodiscard]] GenericEnabled EnableFreeCamInput() const;
    void SetEnableFreeCamInput(GenericEnabled value);

    void FillBusWithPassengers();
    void ToggleUI();
    /// "Toggle Free Camera".
    void ToggleFreeCamerea();
    void EndDrive();
    void EndDriveHighRating();

    void Update() override;

protected:
    [[nodiscard]] std::span<const CheatDeclaration> Declarations() const override;

private:
    /// Half the sum of the active fingers' positions; with one finger, half its position.
    [[nodiscard]] static glm::vec2 HalfSumOfTouches(int& count);

    Engine::Ref<PlayerInputManager> inputManager;
    bool bDragging = false;
    glm::vec2 dragStartPos{0.0f};
    glm::vec2 lastDragPos{0.0f};
    double startDragTime = 0.0;
};

}  // namespace Taviq::Kelvor
