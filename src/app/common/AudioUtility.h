#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {

/// An event with one parameter, started and set through `AudioUtility`.
struct SoundInfoSoloParam {
    std::string SoundRef;  ///< event path
    std::string ParamName;
    Engine::EventInstance instance;
    std::optional<int> paramId;
};

template <class T>
struct SoundParamInfo {
    T Source{};
    std::string ParamName;
    std::optional<int> Id;
};

/// An event with several parameters, keyed by the caller's own quantities. Identifiers are resolved once at start.
template <class T>
struct SoundInfo {
    std::string SoundRef;
    std::vector<SoundParamInfo<T>> Params;
    Engine::EventInstance instance;
    std::vector<T> validParams;
    std::vector<int> validParamIds;
};

/// Starting events from a small record and setting their parameters by resolved identifier.
class AudioUtility {
public:
    static void Start(SoundInfoSoloParam& info);
    static void Start(SoundInfoSoloParam& info, Engine::Object& attachTo);
    static void SetParameter(const SoundInfoSoloParam& info, float value);
    static void SetParameter(const SoundInfoSoloParam& info, std::string_view label);

    template <class T>
    static void Start(SoundInfo<T>& info) {
        info.instance = Engine::AudioSystem::Current().CreateInstance(info.SoundRef);
        ResolveParameter(info);
        info.instance.Start();
    }
    template <class T>
    static void Start(SoundInfo<T>& info, Engine::Object& attachTo) {
        Start(info);
        info.instance.AttachTo(attachTo);
    }
    template <class T>
    static void ResolveParameter(SoundInfo<T>& info) {
        for (auto& param : info.Params) {
            param.Id = info.instance.FindParameter(param.ParamName);
            if (!param.Id) {
                LogUnresolved(param.ParamName);
                continue;
            }
            info.validParams.push_back(param.Source);
            info.validParamIds.push_back(*param.Id);
        }
    }
    /// Every resolved source must be in `values`.
    template <class T, class Map>
    static void SetParameter(const SoundInfo<T>& info, const Map& values) {
        std::vector<float> ordered;
        ordered.reserve(info.validParams.size());
        for (const auto& source : info.validParams) {
            ordered.push_back(values.at(source));
        }
        info.instance.SetParameters(info.validParamIds, ordered);
    }
    /// The identifiers of the named parameters in order; empty for a name the event lacks.
    [[nodiscard]] static std::vector<std::optional<int>> CreateParameterId(const Engine::EventInstance& instance,
                                                                           const std::vector<std::string>& names);

private:
    static void LogUnresolved(std::string_view name);
};

}  // namespace Taviq::Kelvor
