/*
 * Starts audio events and sets their parameters by identifiers resolved from names. Start leaves
 * the instance and the identifier in the caller's record, where SetParameter finds them, so a
 * Start has to come first. A parameter the event lacks is logged, yet the event still starts.
 */
#include "app/common/AudioUtility.h"

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace Taviq::Kelvor {

void AudioUtility::Start(SoundInfoSoloParam& info) {
    if (info.SoundRef.empty()) {
        Engine::Log::Error("Event Reference for {} has not been assigned!", Engine::TypeName<SoundInfoSoloParam>());
        return;
    }
    Engine::CallLogged("AudioUtility::Start", [&] {
        // The instance must exist before the lookup, since the identifier is searched for on it.
        info.instance = Engine::AudioSystem::Current().CreateInstance(info.SoundRef);
        info.paramId = info.instance.FindParameter(info.ParamName);
        if (!info.paramId) {
            LogUnresolved(info.ParamName);
        }
        info.instance.Start();
    });
}

void AudioUtility::Start(SoundInfoSoloParam& info, Engine::Object& attachTo) {
    Start(info);
    info.instance.AttachTo(attachTo);
}

void AudioUtility::SetParameter(const SoundInfoSoloParam& info, float value) {
    // Without an identifier the call does nothing, so an unresolved parameter is not logged again
    // at each update.
    if (info.paramId) {
        info.instance.SetParameter(*info.paramId, value);
    }
}

void AudioUtility::SetParameter(const SoundInfoSoloParam& info, std::string_view label) {
    if (info.paramId) {
        info.instance.SetParameterByLabel(*info.paramId, label);
    }
}

std::vector<std::optional<int>> AudioUtility::CreateParameterId(const Engine::EventInstance& instance,
                                                                const std::vector<std::string>& names) {
    std::vector<std::optional<int>> ids;
    ids.reserve(names.size());
    for (const auto& name : names) {
        // Missing names keep their place as empty entries, so index i of the result belongs to
        // names[i].
        ids.push_back(instance.FindParameter(name));
    }
    return ids;
}

void AudioUtility::LogUnresolved(std::string_view name) {
    Engine::Log::Error("Failed to resolve parameter: {} with result:{}", name, "not found");
}

}  // namespace Taviq::Kelvor
