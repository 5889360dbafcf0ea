/*
 * Creates a scene's root objects, activates them and works out its ambient light. Roots are owned
 * by the scene and join its list before they become active. In a scene loaded in two phases,
 * Activate later passes the roots that are active themselves to the World.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/scene/World.h"

namespace Engine {

glm::vec3 SceneRenderSettings::AmbientAt(const glm::vec3& normal) const {
    const glm::vec3 upright = (groundColour + skyColour) * 0.5f;
    // Keeps the mix weight within 0 to 1. With the default colours, y = 0.5 gives red 0.21 + 0.5 *
    // (0.26 - 0.21) = 0.235.
    const float y = std::clamp(normal.y, -1.0f, 1.0f);
    return y >= 0.0f ? glm::mix(upright, overheadColour.value_or(skyColour), y) : glm::mix(upright, groundColour, -y);
}

Scene::Scene(World& world, std::string name) : world(&world), name(std::move(name)) {}

Scene::~Scene() = default;

Object& Scene::CreateObject(std::string objectName, bool active) {
    auto object = std::make_unique<Object>(*this, std::move(objectName));
    // Starts inactive so that SetActive(true) below is a real change, made once the object is in
    // the roots.
    object->activeSelf = false;
    Object& created = *object;
    roots.push_back(std::move(object));
    if (active) {
        created.SetActive(true);
    }
    return created;
}

Ref<Object> Scene::FindRoot(std::string_view rootName) const {
    for (const auto& root : roots) {
        if (root->Name() == rootName && root->IsAlive()) {
            return *root;
        }
    }
    return {};
}

void Scene::Activate() {
    if (activated) {
        return;
    }
    activated = true;
    // Iterating over references rather than the list itself lets roots be added or removed during
    // activation; the loop skips those that are gone and stops acting if the scene is deactivated
    // midway.
    std::vector<Ref<Object>> snapshot;
    snapshot.reserve(roots.size());
    for (auto& root : roots) {
        snapshot.emplace_back(*root);
    }
    for (auto& root : snapshot) {
        if (root && root->ActiveSelf() && activated) {
            world->Activated(*root);
        }
    }
}

}  // namespace Engine
