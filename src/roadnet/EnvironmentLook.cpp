#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Log.h"
#include "engine/text/Json.h"
#include "roadnet/Environment.h"

namespace Taviq::Kelvor {

namespace {

namespace Json = Engine::Json;

/// Where a value of the look stands in its file, so that every complaint names both.
struct LookPlace {
    std::string_view file;
    std::string name;

    [[nodiscard]] Json::Detail::Path Path() const {
        Json::Detail::Path path{std::string(file)};
        path.Push(".Environment." + name);
        return path;
    }
    void Fault(std::string_view what, std::string_view keeps) const {
        Engine::Log::Error("{}: Environment.{}: {}; it keeps {}", file, name, what, keeps);
    }
};

/// A value of the file read as a T, or nothing when its shape is wrong (logged).
template <class T>
[[nodiscard]] std::optional<T> ReadShape(const Json::Value& value, const LookPlace& place, std::string_view keeps) {
    T read{};
    try {
        auto path = place.Path();
        Json::Detail::Read(value, read, path);
    } catch (const Json::Error& error) {
        Engine::Log::Error("{}; it keeps {}", error.what(), keeps);
        return std::nullopt;
    }
    return read;
}

/// Keys of (t, ...) must rise through 0 to 1, and whatever they give must be a number of 0 or more; the first that
/// does not is named.
template <glm::length_t L>
[[nodiscard]] bool KeysHold(const std::vector<glm::vec<L, float>>& keys, const LookPlace& place) {
    if (keys.empty()) {
        place.Fault("has no keys", "its keys");
        return false;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const float t = keys[i][0];
        std::string problem;
        if (!(t >= 0.0f && t <= 1.0f)) {
            problem = fmt::format("the time {} is not from 0 to 1", t);
        } else if (i > 0 && !(t > keys[i - 1][0])) {
            problem = fmt::format("the time {} is not above the {} before it", t, keys[i - 1][0]);
        }
        for (glm::length_t c = 1; c < L && problem.empty(); ++c) {
            if (!(keys[i][c] >= 0.0f)) {
                problem = fmt::format("{} is not 0 or more", keys[i][c]);
            }
        }
        if (!problem.empty()) {
            place.Fault(fmt::format("key {}: {}", i, problem), "its keys");
            return false;
        }
    }
    return true;
}

bool ReadGradient(const Json::Value& value, const LookPlace& place, ColourGradient& out) {
    auto keys = ReadShape<std::vector<glm::vec4>>(value, place, "its keys");
    if (!keys || !KeysHold(*keys, place)) {
        return false;
    }
    out.keys.clear();
    for (const glm::vec4& key : *keys) {
        out.keys.emplace_back(key.x, glm::vec3(key.y, key.z, key.w));
    }
    return true;
}

bool ReadCurve(const Json::Value& value, const LookPlace& place, Engine::Maths::Curve& out) {
    auto keys = ReadShape<std::vector<glm::vec2>>(value, place, "its keys");
    if (!keys || !KeysHold(*keys, place)) {
        return false;
    }
    std::vector<std::pair<float, float>> points;
    for (const glm::vec2& key : *keys) {
        points.emplace_back(key.x, key.y);
    }
    out = Engine::Maths::Curve::Linear(points);
    return true;
}

/// A time of day from 0 to 1.
bool ReadTime(const Json::Value& value, const LookPlace& place, float& out) {
    auto read = ReadShape<float>(value, place, fmt::format("{}", out));
    if (!read) {
        return false;
    }
    if (!(*read >= 0.0f && *read <= 1.0f)) {
        place.Fault(fmt::format("{} is not from 0 to 1", *read), fmt::format("{}", out));
        return false;
    }
    out = *read;
    return true;
}

}  // namespace

bool Environment::ReadLook(std::string_view text, std::string_view file) {
    if (text.empty()) {
        return false;
    }
    std::optional<Json::Document> document;
    try {
        document.emplace(text, std::string(file));
    } catch (const Json::Error& error) {
        Engine::Log::Error("{}; the light of the day keeps its own", error.what());
        return false;
    }
    const Json::Value* section = Json::Detail::Find(document->Root(), "Environment");
    try {
        if (section == nullptr) {
            Json::Detail::Path(std::string(file)).Fail("Environment is missing");
        }
        Json::Detail::Path path{std::string(file)};
        path.Push(".Environment");
        Json::Detail::ExpectObject(*section, path);
    } catch (const Json::Error& error) {
        Engine::Log::Error("{}; the light of the day keeps its own", error.what());
        return false;
    }

    // In the order of the fields, which the file keeps.
    const std::pair<const char*, ColourGradient*> gradients[] = {
        {"sunLightColor", &sunLightColor},
        {"enviormentAmbientColor", &enviormentAmbientColor},
        {"skyBoxMaterialColorZenith", &skyBoxMaterialColorZenith},
        {"skyBoxMaterialColorHorizon", &skyBoxMaterialColorHorizon},
        {"skyBoxMaterialColorNadir", &skyBoxMaterialColorNadir},
        {"skyBoxMaterialCloudColor", &skyBoxMaterialCloudColor},
        {"skyBoxMaterialSunMoonColor", &skyBoxMaterialSunMoonColor},
        {"skyBoxMaterialSunMoonColor2", &skyBoxMaterialSunMoonColor2},
        {"fogColor", &fogColor},
        {"heightFogColor", &heightFogColor},
    };
    const std::pair<const char*, Engine::Maths::Curve*> curves[] = {
        {"sunLightIntensity", &sunLightIntensity},
        {"sunLightShadowEnabled", &sunLightShadowEnabled},
        {"skyBoxMaterialNadirBlendPower", &skyBoxMaterialNadirBlendPower},
        {"skyBoxMaterialZenithBlendPower", &skyBoxMaterialZenithBlendPower},
        {"skyBoxMaterialDistanceFadePower", &skyBoxMaterialDistanceFadePower},
        {"skyBoxMaterialCloudScaling", &skyBoxMaterialCloudScaling},
        {"skyBoxMaterialCloudScaling2", &skyBoxMaterialCloudScaling2},
        {"skyBoxMaterialStarVisibility", &skyBoxMaterialStarVisibility},
        {"lightsGlow", &lightsGlow},
        {"fogStartDistance", &fogStartDistance},
        {"fogEndDistance", &fogEndDistance},
        {"heightFogFogEnabled", &heightFogFogEnabled},
        {"heightFogHeight", &heightFogHeight},
        {"heightFogDensity", &heightFogDensity},
        {"heightFogStartDistance", &heightFogStartDistance},
        {"stylizedFogEnabled", &stylizedFogEnabled},
        {"stylizedFogDensity", &stylizedFogDensity},
        {"stylizedFogSpread", &stylizedFogSpread},
    };

    bool whole = true;
    std::set<std::string, std::less<>> known;
    auto member = [&](const char* name) -> const Json::Value* {
        known.emplace(name);
        const Json::Value* found = Json::Detail::Find(*section, name);
        if (found == nullptr) {
            LookPlace{file, name}.Fault("is missing", "its own");
            whole = false;
        }
        return found;
    };
    if (const Json::Value* found = member("shadowColor")) {
        const LookPlace place{file, "shadowColor"};
        auto colour = ReadShape<glm::vec3>(*found, place, "its colour");
        if (colour && !(colour->r >= 0.0f && colour->g >= 0.0f && colour->b >= 0.0f)) {
            place.Fault("a share below 0", "its colour");
            colour.reset();
        }
        whole = colour.has_value() && whole;
        shadowColor = colour.value_or(shadowColor);
    }
    for (const auto& [name, gradient] : gradients) {
        if (const Json::Value* found = member(name)) {
            whole = ReadGradient(*found, {file, name}, *gradient) && whole;
        }
    }
    for (const auto& [name, curve] : curves) {
        if (const Json::Value* found = member(name)) {
            whole = ReadCurve(*found, {file, name}, *curve) && whole;
        }
    }
    if (const Json::Value* found = member("timeOfDay")) {
        whole = ReadTime(*found, {file, "timeOfDay"}, timeOfDay) && whole;
    }
    if (const Json::Value* found = member("TimeOfDayArray")) {
        // Morning, afternoon and evening, in this order: the main menu and the component count on it.
        const LookPlace place{file, "TimeOfDayArray"};
        const std::string keeps = fmt::format("{}, {} and {}", TimeOfDayArray[0], TimeOfDayArray[1], TimeOfDayArray[2]);
        auto presets = ReadShape<std::vector<float>>(*found, place, keeps);
        if (presets && presets->size() != TimeOfDayArray.size()) {
            place.Fault(fmt::format("expected {} times, found {}", TimeOfDayArray.size(), presets->size()), keeps);
            presets.reset();
        }
        for (size_t i = 0; presets && i < presets->size(); ++i) {
            if (!((*presets)[i] >= 0.0f && (*presets)[i] <= 1.0f)) {
                place.Fault(fmt::format("[{}]: {} is not from 0 to 1", i, (*presets)[i]), keeps);
                presets.reset();
            }
        }
        if (presets) {
            std::copy(presets->begin(), presets->end(), TimeOfDayArray.begin());
        }
        whole = presets.has_value() && whole;
    }
    currentTimeOfDay = timeOfDay;
    for (const auto& [name, value] : Json::Detail::Members(*section)) {
        if (!known.contains(name)) {
            Engine::Log::Error("{}: Environment.{}: no such value of the light; it is ignored", file, name);
            whole = false;
        }
    }
    return whole;
}

}  // namespace Taviq::Kelvor
