#pragma once

#include <functional>
#include <memory>

#include "engine/core/Ref.h"

namespace Engine {
class Object;
class Template;
}  // namespace Engine

namespace Taviq::Bindings {

/// Copies templates for the interface: the copy is inactive while `beforeEnable` gives it its data, and then takes
/// the template's active flag.
class IInstantiator {
public:
    using BeforeEnable = std::function<void(Engine::Object& copy)>;
    virtual ~IInstantiator() = default;
    /// The copy, or null when nothing was copied. An exception from the build or from `beforeEnable` reaches the
    /// caller; the template's active flag is unchanged either way.
    virtual Engine::Object* Instantiate(const Engine::Template& prefab, Engine::Object& parent, const BeforeEnable& beforeEnable) = 0;
};

/// The real instantiator, installed at start-up.
class Instantiator final : public IInstantiator {
public:
    Engine::Object* Instantiate(const Engine::Template& prefab, Engine::Object& parent, const BeforeEnable& beforeEnable) override;
};

/// Answers every request with nothing, until start-up installs the real instantiator.
class NullIstantiatorProxy final : public IInstantiator {
public:
    Engine::Object* Instantiate(const Engine::Template&, Engine::Object&, const BeforeEnable&) override { return nullptr; }
};

/// What interface components hold instead of the service: it forwards every call to the one installed instance.
class IstantiatorProxy final : public IInstantiator {
public:
    /// The installed instantiator; the null one until `Install`.
    [[nodiscard]] static IInstantiator& Instance();
    static void Install(std::unique_ptr<IInstantiator> instantiator);

    Engine::Object* Instantiate(const Engine::Template& prefab, Engine::Object& parent, const BeforeEnable& beforeEnable) override {
        return Instance().Instantiate(prefab, parent, beforeEnable);
    }
};

/// Convenience forms over any instantiator.
namespace InstantiatorUtil {
inline Engine::Object* Instantiate(IInstantiator& instantiator, const Engine::Template& prefab, Engine::Object& parent,
                                   const IInstantiator::BeforeEnable& beforeEnable = {}) {
    return instantiator.Instantiate(prefab, parent, beforeEnable);
}
}  // namespace InstantiatorUtil

}  // namespace Taviq::Bindings
