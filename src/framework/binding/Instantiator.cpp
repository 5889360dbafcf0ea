#include "framework/binding/Instantiator.h"

#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/scene/Object.h"

namespace Taviq::Bindings {
namespace {

struct Installed {
    std::unique_ptr<IInstantiator> instance = std::make_unique<NullIstantiatorProxy>();
};
Engine::Global<Installed> installed;

}  // namespace

Engine::Object* Instantiator::Instantiate(const Engine::Template& prefab, Engine::Object& parent, const BeforeEnable& beforeEnable) {
    // The template builds its copy inactive and hands it to `beforeEnable` before it takes the template's flag.
    return &prefab.Instantiate(parent, beforeEnable);
}

IInstantiator& IstantiatorProxy::Instance() { return *installed->instance; }

void IstantiatorProxy::Install(std::unique_ptr<IInstantiator> instantiator) {
    installed->instance = instantiator ? std::move(instantiator) : std::make_unique<NullIstantiatorProxy>();
}

}  // namespace Taviq::Bindings
