#pragma once

#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Ref.h"
#include "engine/scene/Object.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/DataContext.h"
#include "framework/binding/InOutAnimation.h"
#include "framework/binding/Instantiator.h"
#include "framework/binding/TextBindings.h"
#include "framework/containers/ObservableList.h"

namespace Taviq::Bindings {

/// One copy of a template for the current data value, replaced when the data changes, with its own template for
/// missing data. The copy outlives disabling.
template <class T>
class BindPrefabBase : public BindBase {
public:
    enum class UpdateResponse { InvalidData = 0, SameData = 1, NewData = 2 };

    IInstantiator* instantiator = &proxy;
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"instantiator", instantiator}}; }
    const Engine::Template* prefab = nullptr;      ///< for usable data
    const Engine::Template* prefabNull = nullptr;  ///< for missing data; may be none

    [[nodiscard]] Engine::Object* Instance() const { return instance.Get(); }

protected:
    BindPrefabBase() : BindBase(UpdatePass::Content) {}

    [[nodiscard]] virtual T Data() = 0;
    [[nodiscard]] virtual UpdateResponse NeedsUpdate(const T& oldValue, const T& newValue) = 0;
    [[nodiscard]] virtual const Engine::Template* GetPrefab(const T&, UpdateResponse response) {
        return response == UpdateResponse::InvalidData ? prefabNull : prefab;
    }
    virtual void InitInstance(Engine::Object& copy, const T& data) {
        if constexpr (requires { Engine::DataValue::Own(data); }) {
            Application::UI::DataContext::AssignData(copy, Engine::DataValue::Own(data));
        } else {
            Application::UI::DataContext::AssignData(copy, Engine::DataValue::Copy(data));
        }
    }

    void BindData() override {}
    bool BindingUpdate() override {
        T data = Data();
        UpdateResponse response = NeedsUpdate(instanceData, data);
        if (response == UpdateResponse::SameData) {
            return false;
        }
        InOutAnimation::PlayOutAndDestroy(instance.Get());
        DestroyInstance();
        instanceData = std::move(data);
        CreateInstance(response);
        return true;
    }
    void DestroyInstance() {
        if (instance) {
            instance->Destroy();
        }
        instance.Reset();
    }

private:
    void CreateInstance(UpdateResponse response) {
        const Engine::Template* made = GetPrefab(instanceData, response);
        if (made == nullptr) {
            return;
        }
        IInstantiator::BeforeEnable init;
        if (made != prefabNull) {
            init = [this](Engine::Object& copy) { InitInstance(copy, instanceData); };
        }
        if (Engine::Object* copy = InstantiatorUtil::Instantiate(*instantiator, *made, Owner(), init)) {
            instance = Engine::Ref<Engine::Object>(*copy);
            InOutAnimation::PlayIn(copy);
        }
    }

    IstantiatorProxy proxy;
    T instanceData{};
    Engine::Ref<Engine::Object> instance;
};

/// For data that is an object: none is missing data, the very same object is the same data.
template <class T>
class BindPrefab : public BindPrefabBase<T> {
    using Response = typename BindPrefabBase<T>::UpdateResponse;

protected:
    [[nodiscard]] Response NeedsUpdate(const T& oldValue, const T& newValue) override {
        if (newValue == nullptr) {
            return Response::InvalidData;
        }
        return oldValue == newValue ? Response::SameData : Response::NewData;
    }
};

/// For data that is a plain value; the subclass says when it changed.
template <class T>
class BindPrefabValueType : public BindPrefabBase<T> {};

/// One copy of a template, made once and shown while the binding is enabled.
class BindStaticPrefab : public BindBase {
public:
    IInstantiator* instantiator = &proxy;
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"instantiator", instantiator}}; }

protected:
    BindStaticPrefab() : BindBase(UpdatePass::Content) {}
    /// The template; none tries again at the next enabling or update.
    [[nodiscard]] virtual const Engine::Template* Prefab() = 0;
    virtual void InitInstance(Engine::Object&) {}
    [[nodiscard]] Engine::Object* Instance() const { return instance.Get(); }

    void BindData() override {}
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    void InstantiatePrefab();

    IstantiatorProxy proxy;
    bool isInstaniated = false;
    Engine::Ref<Engine::Object> instance;
};

/// One copy of whichever template the subclass names, replaced with its show and hide animations when that changes.
class BindDynamicPrefab : public BindBase {
public:
    IInstantiator* instantiator = &proxy;
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"instantiator", instantiator}}; }

protected:
    BindDynamicPrefab() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual const Engine::Template* Prefab() = 0;
    virtual void InitInstance(Engine::Object&) {}
    [[nodiscard]] Engine::Object* Instance() const { return instance.Get(); }

    void BindData() override {}
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    IstantiatorProxy proxy;
    const Engine::Template* instancePrefab = nullptr;
    Engine::Ref<Engine::Object> instance;
};

/// The number of items of an observable list, as a text.
template <class T>
class BindCount : public BindText {
protected:
    [[nodiscard]] virtual Core::Containers::IReadOnlyObservableList<T>* List() = 0;
    [[nodiscard]] std::string LocalizedText() override {
        auto* list = List();
        return std::to_string(list != nullptr ? list->Count() : 0);
    }
    void OnEnable() override {
        BindText::OnEnable();
        Follow();
    }
    /// The list is usually fetched after the first enabling: each update follows the present one.
    bool BindingUpdate() override {
        Follow();
        return BindText::BindingUpdate();
    }
    void OnDisable() override {
        if (subscribed) {
            subscribed->OnChange().Remove(*this, &BindCount::Changed);
        }
        subscribed.Reset();
        BindText::OnDisable();
    }

private:
    void Follow() {
        auto* list = List();
        if (list == subscribed.Get() && (list != nullptr || !subscribed.IsSet())) {
            return;
        }
        if (subscribed) {
            subscribed->OnChange().Remove(*this, &BindCount::Changed);
        }
        subscribed.Reset();
        if (list != nullptr) {
            subscribed = Engine::Ref<Core::Containers::IReadOnlyObservableList<T>>::Of(*list);
            list->OnChange().Add(*this, &BindCount::Changed);
        }
    }
    void Changed(Core::Containers::ObservableListChange, int, const T&) { this->Evaluate(); }
    Engine::Ref<Core::Containers::IReadOnlyObservableList<T>> subscribed;
};

}  // namespace Taviq::Bindings
