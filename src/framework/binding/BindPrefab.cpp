/*
 * Keeps one copy of a template for a binding, in two ways. The static binding makes its copy once
 * and then only switches it on and off. The dynamic one compares templates at each update and
 * replaces the copy when they differ.
 */
#include "framework/binding/BindPrefab.h"

namespace Taviq::Bindings {

void BindStaticPrefab::InstantiatePrefab() {
    const Engine::Template* made = Prefab();
    if (made == nullptr) {
        return;
    }
    // Set before the copy is made, so a failed Instantiate is not tried again, while a missing
    // template is.
    isInstaniated = true;
    if (Engine::Object* copy =
            InstantiatorUtil::Instantiate(*instantiator, *made, Owner(), [this](Engine::Object& c) { InitInstance(c); })) {
        instance = Engine::Ref<Engine::Object>(*copy);
    }
}

void BindStaticPrefab::OnEnable() {
    if (isInstaniated) {
        if (instance) {
            instance->SetActive(true);
        }
    } else {
        InstantiatePrefab();
    }
    BindBase::OnEnable();
}

void BindStaticPrefab::OnDisable() {
    if (instance) {
        instance->SetActive(false);
    }
    BindBase::OnDisable();
}

bool BindStaticPrefab::BindingUpdate() {
    if (!isInstaniated) {
        InstantiatePrefab();
    }
    return false;
}

void BindDynamicPrefab::OnDisable() {
    // Forgetting the template makes the next update see a change and build a fresh copy.
    instancePrefab = nullptr;
    if (instance) {
        instance->Destroy();
    }
    instance.Reset();
    BindBase::OnDisable();
}

bool BindDynamicPrefab::BindingUpdate() {
    const Engine::Template* made = Prefab();
    if (made == instancePrefab) {
        return false;
    }
    instancePrefab = made;
    InOutAnimation::PlayOutAndDestroy(instance.Get());
    // The old copy may still be playing its out animation; this binding no longer tracks it.
    instance.Reset();
    if (made == nullptr) {
        return true;
    }
    if (Engine::Object* copy =
            InstantiatorUtil::Instantiate(*instantiator, *made, Owner(), [this](Engine::Object& c) { InitInstance(c); })) {
        instance = Engine::Ref<Engine::Object>(*copy);
        InOutAnimation::PlayIn(copy);
    }
    return true;
}

}  // namespace Taviq::Bindings
