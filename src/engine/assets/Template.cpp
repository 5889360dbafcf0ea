/*
 * Both overloads attach an inactive root to its parent or scene first, then share one routine that
 * fills and activates it.
 */
#include "engine/assets/Template.h"

#include <stdexcept>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Engine {

Template::Template(std::string name, Build build, bool active) : name(std::move(name)), build(std::move(build)), active(active) {
    // The parameter of the same name hides the member and has been moved from, so `this->` is
    // needed.
    if (!this->build) {
        throw std::invalid_argument("the template '" + this->name + "' has no build function");
    }
}

Object& Template::Instantiate(Object& parent, const BeforeEnable& beforeEnable) const {
    return Fill(parent.AddChild(name, false), beforeEnable);
}

Object& Template::Instantiate(Scene& scene, const BeforeEnable& beforeEnable) const {
    return Fill(scene.CreateObject(name, false), beforeEnable);
}

Object& Template::Fill(Object& copy, const BeforeEnable& beforeEnable) const {
    try {
        build(copy);
    } catch (...) {
        copy.Destroy();
        throw;
    }
    if (beforeEnable) {
        beforeEnable(copy);
    }
    // Set last, this overrides whatever active flag the callbacks left on the root.
    copy.SetActive(active);
    return copy;
}

}  // namespace Engine
