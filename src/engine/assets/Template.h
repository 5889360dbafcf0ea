#pragma once

#include <functional>
#include <string>

namespace Engine {

class Object;
class Scene;

/// What content registers under an address: a function that builds an object tree into a fresh root object.
/// Instantiating runs the function again, so a copy shares nothing with the template. The template's active flag
/// is the flag its copies end with.
class Template {
public:
    using Build = std::function<void(Object& root)>;
    /// Called with the copy while it is still inactive, before any of its components has woken: the place to give
    /// it its data.
    using BeforeEnable = std::function<void(Object& copy)>;

    Template(std::string name, Build build, bool active = true);

    /// The name of each copy's root object (the build function may rename it).
    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] bool ActiveSelf() const { return active; }
    void SetActive(bool value) { active = value; }

    /// Builds a copy under `parent` (or as a root of `scene`): inactive while it is built and while `beforeEnable`
    /// runs, then active when the template is. A build that throws destroys the half-built copy; a `beforeEnable`
    /// that throws leaves the copy inactive. Either way the exception reaches the caller.
    Object& Instantiate(Object& parent, const BeforeEnable& beforeEnable = {}) const;
    Object& Instantiate(Scene& scene, const BeforeEnable& beforeEnable = {}) const;

private:
    Object& Fill(Object& copy, const BeforeEnable& beforeEnable) const;

    std::string name;
    Build build;
    bool active = true;
};

}  // namespace Engine
