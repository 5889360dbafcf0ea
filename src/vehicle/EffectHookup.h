#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {

/// The effects a drive event may show on a vehicle.
enum class EffectType : int32_t { None = 0, CarBlocking = 1, PassengerBlocking = 2, PassengerMissedStop = 3, PassengerSleep = 4 };

/// Shows effects on a vehicle when drive events ask for them, such as a marker over a sleeping passenger: each kind
/// has a template, a spawn point and an optional lifetime. At most one of each kind is shown.
class EffectHookup : public Engine::Component {
public:
    struct Effect {
        EffectType Type = EffectType::None;
        std::string Template;                  ///< address of the effect's template
        Engine::Ref<Engine::Object> SpawnPos;  ///< the effect's parent
        float Timealive = 0.0f;                ///< s of game time; 0 or less shows it until ended
        Engine::AssetHandle<> Handle;          // the template, loaded once
        Engine::Ref<Engine::Object> Instance;
        Engine::AssetHandle<Engine::Object> Instancing;
        Engine::RoutineHandle Run;
    };

    std::vector<Effect> effects;

    /// Shows the effect of that kind; a start while it is shown or on its way is ignored.
    void TriggerEffectStart(EffectType type);
    void TriggerEffectEnd(EffectType type);
    [[nodiscard]] bool IsShown(EffectType type) const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    [[nodiscard]] Effect* Find(EffectType type);
    void EndEffect(Effect& effect);
    Engine::Routine PlayEffect(EffectType type);

    std::map<EffectType, size_t> effectLookup;
    bool prepared = false;
};

}  // namespace Taviq::Kelvor
