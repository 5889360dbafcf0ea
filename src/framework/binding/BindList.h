#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Object.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/DataContext.h"
#include "framework/binding/InOutAnimation.h"
#include "framework/binding/InstanceCaching.h"
#include "framework/binding/Instantiator.h"
#include "framework/containers/ObservableList.h"

namespace Taviq::Bindings {

/// One copy of a template per distinct item of a sequence, as children of the binding's object in sequence order.
/// A copy is reused while its item stays listed; when the item goes, `caching` says whether the copy is destroyed
/// or kept hidden for later. Each copy gets its item in a data context before it becomes active. Sends
/// "OnBindListInstanceAdded" and "OnBindListChildrenChanged" upwards, for focus navigation.
template <class T>
class BindList : public BindBase {
public:
    using Caching = InstanceCaching;

    IInstantiator* instantiator = &proxy;  ///< the proxy unless a test sets another
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"instantiator", instantiator}}; }
    const Engine::Template* prefab = nullptr;  ///< content keeps its templates for the whole run
    Caching caching = Caching::Never;

    /// The copies of the last update by item, kept ones included.
    [[nodiscard]] const std::unordered_map<T, Engine::Ref<Engine::Object>>& Instances() const { return instances; }

protected:
    BindList() : BindBase(UpdatePass::Content) {}

    /// The items to show, in order.
    [[nodiscard]] virtual std::vector<T> List() = 0;
    /// The template for a new copy of `item`; null gives the item no copy (it is asked again next time).
    [[nodiscard]] virtual const Engine::Template* GetPrefab(const T&) { return prefab; }
    /// Gives a copy its item.
    virtual void InitInstance(Engine::Object& instance, const T& item) { Application::UI::DataContext::AssignData(instance, Wrap(item)); }
    [[nodiscard]] const Engine::Template* DefaultPrefab() const { return prefab; }

    void BindData() override {}
    bool BindingUpdate() override;
    void OnDisable() override;

private:
    using Map = std::unordered_map<T, Engine::Ref<Engine::Object>>;

    static Engine::DataValue Wrap(const T& item) {
        if constexpr (requires { Engine::DataValue::Own(item); }) {
            return Engine::DataValue::Own(item);
        } else if constexpr (std::is_pointer_v<T>) {
            return Engine::DataValue::Borrow(*item);
        } else {
            return Engine::DataValue::Copy(item);
        }
    }
    static bool IsNone(const T& item) {
        if constexpr (requires { item == nullptr; }) {
            return item == nullptr;
        } else {
            return false;
        }
    }

    /// Gives the item its copy: the one it had, or a new one. Returns the copy, or null.
    Engine::Object* Place(const T& item, int& added);
    void PutAside();

    IstantiatorProxy proxy;
    Map instances;
    Map instancesTemp;
};

template <class T>
bool BindList<T>::BindingUpdate() {
    std::swap(instances, instancesTemp);
    instances.clear();
    int position = 0;
    int added = 0;
    bool changed = false;
    try {
        for (const T& item : List()) {
            if (IsNone(item) || instances.contains(item)) {
                continue;  // a repeated item has one copy, at its first place
            }
            if (Engine::Object* instance = Place(item, added)) {
                instance->SetSiblingIndex(static_cast<size_t>(position++));
                instances.emplace(item, Engine::Ref<Engine::Object>::Of(*instance));
                changed = true;
            }
        }
    } catch (...) {
        // The copies not reached yet would be forgotten and stay on screen: they go back to the map.
        for (auto& [item, instance] : instancesTemp) {
            instances.emplace(item, instance);
        }
        instancesTemp.clear();
        throw;
    }
    changed = changed || !instancesTemp.empty();
    PutAside();
    if (added > 0) {
        Owner().SendMessageUpwards("OnBindListInstanceAdded");
    }
    if (changed) {
        Owner().SendMessageUpwards("OnBindListChildrenChanged");
    }
    return true;
}

template <class T>
Engine::Object* BindList<T>::Place(const T& item, int& added) {
    if (auto kept = instancesTemp.find(item); kept != instancesTemp.end()) {
        Engine::Ref<Engine::Object> instance = kept->second;
        instancesTemp.erase(kept);
        if (!instance) {
            return Place(item, added);  // destroyed by someone else: make a new one
        }
        try {
            instance->SetActive(true);
            if (InOutAnimation::IsPlayingOut(instance.Get())) {
                InOutAnimation::PlayIn(instance.Get());  // it was on its way out: bring it back
            }
            InitInstance(*instance, item);
        } catch (const std::exception& error) {
            Engine::Log::Error("Error while activating cached object\n{} ('{}')", error.what(), instance->Name());
            instancesTemp.emplace(item, instance);
            return nullptr;
        }
        return instance.Get();
    }
    try {
        const Engine::Template* prefabOfItem = GetPrefab(item);
        if (prefabOfItem == nullptr) {
            return nullptr;
        }
        Engine::Object* copy = InstantiatorUtil::Instantiate(*instantiator, *prefabOfItem, Owner(),
                                                             [this, &item](Engine::Object& made) { InitInstance(made, item); });
        if (copy == nullptr) {
            return nullptr;
        }
        ++added;
        InOutAnimation::PlayIn(copy);
        return copy;
    } catch (const std::exception& error) {
        Engine::Log::Error("Error while trying to instantiate list item {}.\n{} ('{}')", Owner().Name(), error.what(), ClassName());
        return nullptr;
    }
}

template <class T>
void BindList<T>::PutAside() {
    for (auto& [item, instance] : instancesTemp) {
        if (caching != Caching::Never) {
            if (instance && instance->ActiveSelf()) {
                InOutAnimation::PlayOutAndDeactivate(instance.Get());
            }
            instances.emplace(item, instance);
            continue;
        }
        if (!instance) {
            continue;
        }
        // A leaving copy plays its hide animation first among the children, before the listed ones, which keep
        // their order behind it.
        instance->SetSiblingIndex(0);
        InOutAnimation::PlayOutAndDestroy(instance.Get());
    }
    instancesTemp.clear();
}

template <class T>
void BindList<T>::OnDisable() {
    ReleaseInstances(instances, caching);
    BindBase::OnDisable();
    Owner().SendMessageUpwards("OnBindListChildrenChanged");
}

/// A list binding over an observable list, which it follows: any change of an item that passes `Filter` queues it.
template <class T>
class BindObservableList : public BindList<T> {
public:
    bool reverseOrder = false;

protected:
    /// The list to show; null shows nothing.
    [[nodiscard]] virtual Core::Containers::IReadOnlyObservableList<T>* ObservableList() = 0;
    [[nodiscard]] virtual bool Filter(const T&) { return true; }
    [[nodiscard]] bool ReverseOrder() const { return reverseOrder; }

    [[nodiscard]] std::vector<T> List() final {
        std::vector<T> items;
        if (!observableList) {
            return items;
        }
        auto& list = *observableList;
        items.reserve(static_cast<size_t>(list.Count()));
        for (int i = 0; i < list.Count(); ++i) {
            const T& item = list.At(reverseOrder ? list.Count() - 1 - i : i);
            if (Filter(item)) {
                items.push_back(item);
            }
        }
        return items;
    }

    bool BindingUpdate() override {
        auto* current = ObservableList();
        if (current != observableList.Get() || (observableList.IsSet() && !observableList)) {
            Unsubscribe();
            if (current != nullptr) {
                observableList = Engine::Ref<Core::Containers::IReadOnlyObservableList<T>>::Of(*current);
                current->OnChange().Add(*this, &BindObservableList::OnListChanged);
            }
        }
        return BindList<T>::BindingUpdate();
    }

    void OnDisable() override {
        Unsubscribe();
        BindList<T>::OnDisable();
    }

private:
    void OnListChanged(Core::Containers::ObservableListChange, int, const T& item) {
        if (Filter(item)) {
            this->Evaluate();
        }
    }
    void Unsubscribe() {
        if (observableList) {
            observableList->OnChange().Remove(*this, &BindObservableList::OnListChanged);
        }
        observableList.Reset();
    }

    Engine::Ref<Core::Containers::IReadOnlyObservableList<T>> observableList;
};

/// As many copies of one template as `Count` says; surplus copies go at once, and all are hidden while disabled.
template <class T>
class BindPrefabCount : public BindBase {
public:
    IInstantiator* instantiator = &proxy;
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"instantiator", instantiator}}; }
    const Engine::Template* prefab = nullptr;

protected:
    BindPrefabCount() : BindBase(UpdatePass::Content) {}

    /// The number of copies to show; a negative number counts as none.
    [[nodiscard]] virtual int Count() = 0;
    [[nodiscard]] const Engine::Template* DefaultPrefab() const { return prefab; }
    [[nodiscard]] const std::vector<Engine::Ref<Engine::Object>>& Copies() const { return instances; }

    void BindData() override {}
    void OnEnable() override {
        for (auto& instance : instances) {
            if (instance) {
                instance->SetActive(true);
            }
        }
        BindBase::OnEnable();
    }
    void OnDisable() override {
        for (auto& instance : instances) {
            if (instance) {
                instance->SetActive(false);
            }
        }
        BindBase::OnDisable();
    }
    bool BindingUpdate() override {
        while (static_cast<int>(instances.size()) > Wanted()) {
            if (instances.front()) {
                instances.front()->Destroy();
            }
            instances.front() = instances.back();  // the last takes its place; no child moves
            instances.pop_back();
        }
        for (int index = static_cast<int>(instances.size()); index < Wanted(); ++index) {
            const Engine::Template* made = DefaultPrefab();
            if (made == nullptr) {
                break;
            }
            try {
                if (Engine::Object* copy = InstantiatorUtil::Instantiate(*instantiator, *made, Owner())) {
                    copy->SetSiblingIndex(static_cast<size_t>(index));
                    instances.push_back(Engine::Ref<Engine::Object>::Of(*copy));
                } else {
                    break;
                }
            } catch (const std::exception& error) {
                Engine::Log::Error("Error while trying to instantiate {} of prefab {}.\n{}", Count(), made->Name(), error.what());
            }
        }
        return true;
    }

private:
    int Wanted() { return std::max(0, Count()); }

    IstantiatorProxy proxy;
    std::vector<Engine::Ref<Engine::Object>> instances;
};

}  // namespace Taviq::Bindings
