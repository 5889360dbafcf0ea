/*
 * Takes the lighting of the day, and that of the bus previews, from JSON text into the objects
 * that hold them. Both `ReadLook` methods parse the text, find their own section under the root
 * and hand its members to small readers. A value is checked in a local before it reaches the
 * object, so one at fault is logged and the old one stays, while the rest is still taken. The
 * result is true only when nothing was missing, unknown or at fault; after false, some values may
 * have changed.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/render/Material.h"
#include "engine/text/Json.h"
#include "roadnet/Environment.h"
#include "roadnet/EnvironmentBusPreview.h"

namespace Taviq::Kelvor {

namespace {

namespace Json = Engine::Json;

/// Where a value of the look stands in its file, so that every complaint names both.
struct LookPlace {
    // Only a view: the text of the file's name must outlive the place. `name` is owned because
    // callers build it by formatting.
    std::string_view file;
    std::string name;

    [[nodiscard]] Json::Detail::Path Path() const {
        Json::Detail::Path path{std::string(file)};
        path.Push(".Environment." + name);
        return path;
    }
    // Only logs; the caller must still return false or drop the value. `keeps` ends the sentence,
    // so it is worded as a noun, such as `its keys`, or as the number that stays.
    void Fault(std::string_view what, std::string_view keeps) const {
        Engine::Log::Error("{}: Environment.{}: {}; it keeps {}", file, name, what, keeps);
    }
};

/// A value of the file read as a T, or nothing when its shape is wrong (logged).
template <class T>
[[nodiscard]] std::optional<T> ReadShape(const Json::Value& value, const LookPlace& place, std::string_view keeps) {
    // Filled apart from the caller's value: when an element turns out bad, the half-read T is
    // dropped with the exception.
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
    // An empty list counts as a fault, so a file cannot clear the keys that a gradient or curve
    // already has.
    if (keys.empty()) {
        place.Fault("has no keys", "its keys");
        return false;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const float t = keys[i][0];
        std::string problem;
        // Written as what must hold and then negated, so that NaN, for which both comparisons are
        // false, is a fault as well. The first key need not be at 0, nor the last at 1.
        if (!(t >= 0.0f && t <= 1.0f)) {
            problem = fmt::format("the time {} is not from 0 to 1", t);
        } else if (i > 0 && !(t > keys[i - 1][0])) {
            // Equal times are refused too: with times 0.2, 0.6 and 0.6, key 2 is named, since 0.6
            // is not above 0.6.
            problem = fmt::format("the time {} is not above the {} before it", t, keys[i - 1][0]);
        }
        // The test on `problem` ends the loop at the first bad component and skips it when the
        // time is already at fault, so the first message is not overwritten.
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

// Reads each key as four numbers and splits it: (0.25, 1, 0.5, 0) becomes the colour (1, 0.5, 0)
// at time 0.25. Shares have no upper limit, so colours above 1 pass.
bool ReadGradient(const Json::Value& value, const LookPlace& place, ColourGradient& out) {
    auto keys = ReadShape<std::vector<glm::vec4>>(value, place, "its keys");
    if (!keys || !KeysHold(*keys, place)) {
        return false;
    }
    // Cleared only once the new keys have passed; done earlier, a fault would leave the gradient
    // empty.
    out.keys.clear();
    for (const glm::vec4& key : *keys) {
        out.keys.emplace_back(key.x, glm::vec3(key.y, key.z, key.w));
    }
    return true;
}

// Works like `ReadGradient`, but a key has two numbers, the time and one value, and the curve is
// replaced in a single assignment after the checks.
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
    // Both ends are allowed: 0 and 1 pass, 1.01 does not.
    if (!(*read >= 0.0f && *read <= 1.0f)) {
        place.Fault(fmt::format("{} is not from 0 to 1", *read), fmt::format("{}", out));
        return false;
    }
    out = *read;
    return true;
}

/// A number of a volume's look within [low, high], or a complaint.
std::string NumberFault(const Json::Value& value, float low, float high, float& out) {
    // The type is checked first, because asking a JSON string or array for a float throws, while
    // the callers expect a complaint as text.
    if (!value.is_number()) {
        return "expected a number";
    }
    const float read = value.get<float>();
    // Both limits belong to the range: with 0 to 3, a 3 is taken and 3.1 is refused. `out` is
    // written only after this test.
    if (!(read >= low && read <= high)) {
        return fmt::format("{} is not from {} to {}", read, low, high);
    }
    out = read;
    return {};
}

/// Three numbers of 0 or more, or a complaint.
template <glm::length_t L>
std::string SharesFault(const Json::Value& value, glm::vec<L, float>& out) {
    if (!value.is_array() || value.size() != static_cast<size_t>(L) || !std::ranges::all_of(value, &Json::Value::is_number)) {
        return fmt::format("expected an array of {} numbers", L);
    }
    for (glm::length_t i = 0; i < L; ++i) {
        const float read = value[static_cast<size_t>(i)].get<float>();
        if (!(read >= 0.0f)) {
            return fmt::format("{} is not 0 or more", read);
        }
        // Written as the loop goes, so a fault further on leaves a part behind: [0.5, -1, 0.2]
        // sets the first share to 0.5 and then complains. Callers must pass a local or a copy, not
        // the value in use.
        out[i] = read;
    }
    return {};
}

/// A post volume's look, and for a time block its name and span; the first value at fault is named and nothing is
/// kept of it.
bool ReadVolumeLook(const Json::Value& value, const LookPlace& place, Environment::VolumeLook& out, Environment::TimeBlockLook* block) {
    if (!value.is_object()) {
        place.Fault("expected an object", "its look");
        return false;
    }
    // Begins with the defaults, not with `out`: a value that the file leaves out goes back to its
    // default instead of keeping the one in use.
    Environment::VolumeLook look;
    // Holds the name and the span until the whole object has passed; its own `look` is not used.
    Environment::TimeBlockLook span;
    bool named = false, timed = false;
    for (const auto& [key, member] : value.items()) {
        std::string problem;
        if (key == "saturation") {
            problem = NumberFault(member, 0.0f, 3.0f, look.grade.saturation);
        } else if (key == "contrast") {
            problem = NumberFault(member, 0.0f, 3.0f, look.grade.contrast);
        } else if (key == "brightness") {
            problem = NumberFault(member, 0.0f, 3.0f, look.grade.brightness);
        } else if (key == "vignette") {
            problem = NumberFault(member, 0.0f, 1.0f, look.grade.vignette);
        } else if (key == "tint") {
            problem = SharesFault(member, look.grade.tint);
        } else if (key == "glow") {
            // `NumberFault` needs a float to write to, so the glow goes through a local.
            // `look.glow` is assigned only when the file names a glow.
            float glow = 0.0f;
            problem = NumberFault(member, 0.0f, 1.0f, glow);
            look.glow = glow;
        } else if (block != nullptr && key == "name") {
            // For the base volume `block` is null, so `name` and `Time` fall through to the
            // unknown keys and are refused there. For a block, an empty name is a fault like a
            // missing one.
            problem = member.is_string() && !member.get<std::string>().empty() ? std::string() : "expected a name";
            span.name = member.is_string() ? member.get<std::string>() : std::string();
            named = true;
        } else if (block != nullptr && key == "Time") {
            problem = SharesFault(member, span.Time);
            // `SharesFault` has already refused numbers below 0, so only the upper limit and the
            // order are left to check.
            if (problem.empty() && !(span.Time.x <= 1.0f && span.Time.y <= 1.0f)) {
                problem = fmt::format("the span {} to {} is not within 0 to 1", span.Time.x, span.Time.y);
            } else if (problem.empty() && span.Time.x > span.Time.y) {
                // A span may not wrap round the end of the day: 0.9 to 0.1 is refused, while one
                // whose start equals its end passes.
                problem = fmt::format("the span starts at {}, after its end at {}", span.Time.x, span.Time.y);
            }
            timed = true;
        } else {
            problem = "no such value of a look";
        }
        if (!problem.empty()) {
            // The key is joined to the place, so a fault in the third block's span is logged as
            // `Environment.blocks[2].Time`.
            LookPlace{place.file, place.name + "." + key}.Fault(problem, block != nullptr ? "the time blocks it had" : "the look it had");
            return false;
        }
    }
    // Asked after the loop, since the members may come in any order. When both are missing, the
    // name is the one reported.
    if (block != nullptr && (!named || !timed)) {
        LookPlace{place.file, place.name + (named ? ".Time" : ".name")}.Fault("is missing", "the time blocks it had");
        return false;
    }
    out = look;
    if (block != nullptr) {
        // Copied one by one: `ReadBlockLooks` passes `block->look` as `out`, so assigning `span`
        // whole would replace the look just stored with a default one.
        block->name = span.name;
        block->Time = span.Time;
    }
    return true;
}

// All or nothing: the blocks go into a list of their own, and one faulty block leaves the whole
// old list in place. An empty array is valid and leaves no blocks.
bool ReadBlockLooks(const Json::Value& value, const LookPlace& place, std::vector<Environment::TimeBlockLook>& out) {
    if (!value.is_array()) {
        place.Fault("expected an array", "the time blocks it had");
        return false;
    }
    std::vector<Environment::TimeBlockLook> read(value.size());
    for (size_t i = 0; i < read.size(); ++i) {
        if (!ReadVolumeLook(value[i], {place.file, fmt::format("{}[{}]", place.name, i)}, read[i].look, &read[i])) {
            return false;
        }
    }
    out = std::move(read);
    return true;
}

/// The light file's text as JSON; nothing when it is empty (quietly: whoever read the file has said why) or broken
/// (logged, with what `keeps` its own).
std::optional<Json::Document> ParseLook(std::string_view text, std::string_view file, std::string_view keeps) {
    if (text.empty()) {
        return std::nullopt;
    }
    try {
        return Json::Document(text, std::string(file));
    } catch (const Json::Error& error) {
        Engine::Log::Error("{}; {}", error.what(), keeps);
    }
    return std::nullopt;
}

/// The file's "Environment" object, or null when it is missing or no object (logged).
const Json::Value* LookSection(const Json::Document& document, std::string_view file) {
    // The result points into `document`, so the caller must keep the document for as long as it
    // reads the section.
    const Json::Value* section = Json::Detail::Find(document.Root(), "Environment");
    try {
        if (section == nullptr) {
            Json::Detail::Path(std::string(file)).Fail("Environment is missing");
        }
        Json::Detail::Path path{std::string(file)};
        path.Push(".Environment");
        Json::Detail::ExpectObject(*section, path);
    } catch (const Json::Error& error) {
        Engine::Log::Error("{}; the light of the day keeps its own", error.what());
        return nullptr;
    }
    return section;
}

/// The shade's colour: three shares of 0 or more; a colour at fault keeps the one `out` had.
bool ReadShadowColour(const Json::Value& value, const LookPlace& place, glm::vec3& out) {
    auto colour = ReadShape<glm::vec3>(value, place, "its colour");
    if (colour && !(colour->r >= 0.0f && colour->g >= 0.0f && colour->b >= 0.0f)) {
        place.Fault("a share below 0", "its colour");
        colour.reset();
    }
    // After a fault `colour` is empty, and this writes the old colour back to itself.
    out = colour.value_or(out);
    return colour.has_value();
}

/// The preset times of day, morning, afternoon and evening in this order (the main menu and the component count on
/// it), each from 0 to 1; a list at fault keeps the times `out` had.
template <size_t N>
bool ReadTimesOfDay(const Json::Value& value, const LookPlace& place, std::array<float, N>& out) {
    // Names the first three times, so N must be at least 3.
    const std::string keeps = fmt::format("{}, {} and {}", out[0], out[1], out[2]);
    auto presets = ReadShape<std::vector<float>>(value, place, keeps);
    if (presets && presets->size() != out.size()) {
        place.Fault(fmt::format("expected {} times, found {}", out.size(), presets->size()), keeps);
        presets.reset();
    }
    // The condition asks for `presets` on each pass, since the first bad time resets it and there
    // is then nothing left to index.
    for (size_t i = 0; presets && i < presets->size(); ++i) {
        if (!((*presets)[i] >= 0.0f && (*presets)[i] <= 1.0f)) {
            place.Fault(fmt::format("[{}]: {} is not from 0 to 1", i, (*presets)[i]), keeps);
            presets.reset();
        }
    }
    if (presets) {
        std::copy(presets->begin(), presets->end(), out.begin());
    }
    return presets.has_value();
}

}  // namespace

// Goes on past a fault in one member to the next, so a single run reports on every member. Only
// text that gives no document, or one without a usable section, ends it early, and then nothing
// has changed.
bool Environment::ReadLook(std::string_view text, std::string_view file) {
    std::optional<Json::Document> document = ParseLook(text, file, "the light of the day keeps its own");
    if (!document) {
        return false;
    }
    const Json::Value* section = LookSection(*document, file);
    if (section == nullptr) {
        return false;
    }

    // In the order of the fields, which the file keeps.
    const std::pair<const char*, ColourGradient*> gradients[] = {
        {"sunLightColor", &sunLightColor},
        {"enviormentAmbientColor", &enviormentAmbientColor},
        {"skyLightOverhead", &skyLightOverhead},
        {"skyBoxMaterialColorZenith", &skyBoxMaterialColorZenith},
        {"skyBoxMaterialColorHorizon", &skyBoxMaterialColorHorizon},
        {"skyBoxMaterialColorNadir", &skyBoxMaterialColorNadir},
        {"skyBoxMaterialCloudColor", &skyBoxMaterialCloudColor},
        {"skyBoxMaterialSunMoonColor", &skyBoxMaterialSunMoonColor},
        {"skyBoxMaterialSunMoonColor2", &skyBoxMaterialSunMoonColor2},
        {"fogColor", &fogColor},
        {"heightFogColor", &heightFogColor},
    };
    // A row ties a key of the file to its field; the spelling is the file's and must match
    // exactly. A further curve needs no more than its row, since the loop below reads it and
    // `member` marks its name as known.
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
        {"exposure", &exposure},
        {"fogStartDistance", &fogStartDistance},
        {"fogEndDistance", &fogEndDistance},
        {"fogCeiling", &fogCeiling},
        {"heightFogFogEnabled", &heightFogFogEnabled},
        {"heightFogHeight", &heightFogHeight},
        {"heightFogDensity", &heightFogDensity},
        {"heightFogStartDistance", &heightFogStartDistance},
        {"stylizedFogEnabled", &stylizedFogEnabled},
        {"stylizedFogDensity", &stylizedFogDensity},
        {"stylizedFogSpread", &stylizedFogSpread},
    };

    bool whole = true;
    // Grows with each name that `member` is asked for, found or not, and serves the last loop. A
    // value read after that loop would be reported as unknown.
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
        // The reader stands to the left of `&&` here and below: the other way round, the first
        // fault would stop all later members from being read.
        whole = ReadShadowColour(*found, {file, "shadowColor"}, shadowColor) && whole;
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
        whole = ReadTimesOfDay(*found, {file, "TimeOfDayArray"}, TimeOfDayArray) && whole;
    }
    if (const Json::Value* found = member("ppVolume")) {
        whole = ReadVolumeLook(*found, {file, "ppVolume"}, baseLook, nullptr) && whole;
    }
    if (const Json::Value* found = member("blocks")) {
        whole = ReadBlockLooks(*found, {file, "blocks"}, blockLooks) && whole;
    }
    // Puts the running time back to the starting one, also when the file's `timeOfDay` was at
    // fault and the old one stayed.
    currentTimeOfDay = timeOfDay;
    // Catches misspelt keys. An unknown name changes no value but still makes the result false.
    for (const auto& [name, value] : Json::Detail::Members(*section)) {
        if (!known.contains(name)) {
            Engine::Log::Error("{}: Environment.{}: no such value of the light; it is ignored", file, name);
            whole = false;
        }
    }
    return whole;
}

namespace {

/// The sky material's values that a preview may set: its colours, and its numbers.
constexpr std::string_view kSkyColours[] = {"_ColorZenith", "_ColorHorizon", "_ColorNadir",
                                            "_ColorCloud",  "_SunMoonColor", "_SunMoonColor2"};
// Kept apart from the colours because the two are read with different checks. A key in neither
// list is refused and does not reach the material.
constexpr std::string_view kSkyNumbers[] = {"_NadirBlendPower", "_ZenithBlendPower", "_DistanceFadePower", "_Scaling",
                                            "_Scaling2",        "_StarVisibility",   "_CloudCover"};

/// A direction of three numbers, not all 0, or a complaint.
std::string DirectionFault(const Json::Value& value, glm::vec3& out) {
    if (!value.is_array() || value.size() != 3 || !std::ranges::all_of(value, &Json::Value::is_number)) {
        return "expected an array of 3 numbers";
    }
    const glm::vec3 read(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
    // A vector without length points nowhere, so it is refused here and `out` keeps its old
    // direction.
    if (Engine::Maths::Normalise(read) == glm::vec3(0.0f)) {
        return "is no direction";
    }
    // Stored at length 1: [0, 3, 4] becomes (0, 0.6, 0.8).
    out = Engine::Maths::Normalise(read);
    return {};
}

/// The members of an object, each read by `reader` (which gives a complaint, or nothing); the first complaint, or the
/// object not being one, is returned with the member it concerns.
template <class Reader>
std::pair<std::string, std::string> ReadEach(const Json::Value& object, Reader&& reader) {
    if (!object.is_object()) {
        return {"", "expected an object"};
    }
    for (const auto& [key, member] : object.items()) {
        // Stops at the first complaint, by which time earlier members have gone through `reader`.
        // What the reader writes to should therefore be a copy.
        if (std::string problem = reader(key, member); !problem.empty()) {
            return {"." + key, problem};
        }
    }
    return {};
}

}  // namespace

bool EnvironmentBusPreview::ReadLook(std::string_view text, std::string_view file) {
    std::optional<Json::Document> document = ParseLook(text, file, "the bus previews keep their own light");
    if (!document) {
        return false;
    }
    bool whole = true;
    // Every value at fault is named and keeps what it had; the others are read.
    auto complain = [&](std::string_view name, std::string_view what) {
        // `name` brings its own leading dot, or is empty for the section itself, which gives for
        // example `EnvironmentBusPreview.haze.end`.
        Engine::Log::Error("{}: EnvironmentBusPreview{}: {}; it keeps its own", file, name, what);
        whole = false;
    };
    const Json::Value* section = Json::Detail::Find(document->Root(), "EnvironmentBusPreview");
    if (section == nullptr || !section->is_object()) {
        complain("", section == nullptr ? "is missing" : "expected an object");
        return false;
    }
    // Must list each name read below; one left out would be read and yet reported as unknown.
    const std::set<std::string, std::less<>> known = {"enviromentAmbientLight", "shadowColor", "sunlight", "haze", "skyBox"};
    for (const auto& [name, value] : section->items()) {
        if (!known.contains(name)) {
            complain("." + name, "no such value of the light");
        }
    }
    auto member = [&](const char* name) {
        const Json::Value* found = Json::Detail::Find(*section, name);
        if (found == nullptr) {
            complain(fmt::format(".{}", name), "is missing");
        }
        return found;
    };
    for (auto [name, out] : {std::pair{"enviromentAmbientLight", &enviromentAmbientLight}, {"shadowColor", &shadowColor}}) {
        // A local, because `SharesFault` may have written some shares before it complains.
        glm::vec3 read(0.0f);
        if (const Json::Value* found = member(name)) {
            if (std::string problem = SharesFault(*found, read); !problem.empty()) {
                complain(fmt::format(".{}", name), problem);
            } else {
                *out = read;
            }
        }
    }
    // An object of values is read whole or not at all; `check` may find fault with the whole.
    auto object = [&](const char* name, auto& out, auto&& reader, auto&& check) {
        const Json::Value* found = member(name);
        if (found == nullptr) {
            return;
        }
        // Works on a copy of the current value: members that the file leaves out keep what they
        // had, and a fault drops the copy with everything read into it.
        auto read = out;
        auto [at, problem] = ReadEach(*found, [&](const std::string& key, const Json::Value& value) { return reader(read, key, value); });
        if (problem.empty()) {
            // Asked only when each member has passed by itself. It writes into the same pair, so
            // both kinds of fault are reported in one way.
            std::tie(at, problem) = check(read);
        }
        if (!problem.empty()) {
            complain(fmt::format(".{}{}", name, at), problem);
        } else {
            out = std::move(read);
        }
    };
    auto noCheck = [](const auto&) { return std::pair<std::string, std::string>(); };
    object(
        "sunlight", sunlight,
        [](Sun& sun, const std::string& key, const Json::Value& value) -> std::string {
            if (key == "towards") {
                return DirectionFault(value, sun.towards);
            }
            if (key == "colour") {
                return SharesFault(value, sun.colour);
            }
            if (key == "intensity") {
                return NumberFault(value, 0.0f, 10.0f, sun.intensity);
            }
            return "no such value of the sun";
        },
        noCheck);
    object(
        "haze", haze,
        [](Haze& air, const std::string& key, const Json::Value& value) -> std::string {
            if (key == "colour") {
                return SharesFault(value, air.colour);
            }
            if (key == "start" || key == "end") {
                return NumberFault(value, 0.0f, 100000.0f, key == "start" ? air.start : air.end);
            }
            return "no such value of the haze";
        },
        [](const Haze& air) {
            // Judged on the finished copy, so the order of the members does not matter, and one
            // given alone meets the kept other: a start of 300 with a kept end of 200 is refused.
            return air.end > air.start ? std::pair<std::string, std::string>()
                                       : std::pair<std::string, std::string>(
                                             ".end", fmt::format("{} m is not beyond the start at {} m", air.end, air.start));
        });
    // A separate material to read into: a copy of the one in use, or a fresh one for the sky
    // shading when there is none.
    auto sky =
        skyBox ? std::make_shared<Engine::Material>(*skyBox) : std::make_shared<Engine::Material>(Engine::Shading::Sky, "PreviewSky");
    object(
        "skyBox", *sky,
        [](Engine::Material& material, const std::string& key, const Json::Value& value) -> std::string {
            if (std::ranges::find(kSkyColours, key) != std::end(kSkyColours)) {
                glm::vec3 colour(0.0f);
                std::string problem = SharesFault(value, colour);
                // Set even when there is a complaint, as `material` is the copy that `object` then
                // drops. The fourth component is fixed at 1.
                material.SetColour(key, glm::vec4(colour, 1.0f));
                return problem;
            }
            if (std::ranges::find(kSkyNumbers, key) != std::end(kSkyNumbers)) {
                float number = 0.0f;
                std::string problem = NumberFault(value, 0.0f, 100.0f, number);
                material.SetFloat(key, number);
                return problem;
            }
            return "no such value of the sky";
        },
        noCheck);
    // After a fault `*sky` is still as it began, so a held sky gets its own values back. With none
    // held, the fresh material is taken either way, and `skyBox` is not null from here on.
    if (skyBox) {
        skyBox->values = sky->values;  // those who hold the sky see the new one
    } else {
        skyBox = sky;
    }
    return whole;
}

}  // namespace Taviq::Kelvor
