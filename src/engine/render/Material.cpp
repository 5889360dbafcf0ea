/*
 * Stores a material's named values in small unsorted lists, one per kind, searched from the front
 * by exact name. Writes go through one shared helper and then raise the version, so a reader can
 * notice a change by comparing numbers. Lookups give a pointer into the list, or null, which the
 * material's getters turn into a copy or the fallback.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace Engine {

namespace {

// Overwrites the entry of that name or appends one, so a name occurs at most once in a list and
// keeps its place.
template <class List, class T>
void Set(List& list, std::string_view name, T value) {
    for (auto& entry : list) {
        if (entry.name == name) {
            entry.value = std::move(value);
            return;
        }
    }
    list.push_back({std::string(name), std::move(value)});
}

// The pointer is good only until the list next changes: an append may move the entries, and
// clearing destroys them. The return type never evaluates front(), so an empty list is fine.
template <class List>
auto Find(const List& list, std::string_view name) -> decltype(&list.front().value) {
    for (const auto& entry : list) {
        if (entry.name == name) {
            return &entry.value;
        }
    }
    return nullptr;
}

}  // namespace

void MaterialValues::SetFloat(std::string_view name, float value) {
    Set(floats, name, value);
    ++version;
}

void MaterialValues::SetColour(std::string_view name, const glm::vec4& value) {
    Set(colours, name, value);
    ++version;
}

void MaterialValues::SetTexture(std::string_view name, std::shared_ptr<Texture> value) {
    Set(textures, name, std::move(value));
    ++version;
}

const float* MaterialValues::FindFloat(std::string_view name) const { return Find(floats, name); }
const glm::vec4* MaterialValues::FindColour(std::string_view name) const { return Find(colours, name); }
const std::shared_ptr<Texture>* MaterialValues::FindTexture(std::string_view name) const { return Find(textures, name); }

void MaterialValues::Clear() {
    floats.clear();
    colours.clear();
    textures.clear();
    ++version;
}

float Material::GetFloat(std::string_view key, float fallback) const {
    const float* found = values.FindFloat(key);
    return found ? *found : fallback;
}

glm::vec4 Material::GetColour(std::string_view key, const glm::vec4& fallback) const {
    const glm::vec4* found = values.FindColour(key);
    return found ? *found : fallback;
}

// The position in the list is the lamp group's number, so the order matters: a vertex of group 6
// reads "_isBreakActive". The empty first name keeps group 0 dark, and groups 1 and 8 share one
// switch.
std::vector<std::string> Material::BusLampSwitches() {
    return {"",
            "_isEngineActive",
            "_isNearActive",
            "_isFarActive",
            "_isLeftIndicatorActive",
            "_isRightIndicatorActive",
            "_isBreakActive",
            "_isReverseActive",
            "_isEngineActive"};
}

}  // namespace Engine
