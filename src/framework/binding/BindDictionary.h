/*
 * Keeps a set of child objects in step with keyed data by comparing the keys shown last time with
 * those present now. A change or an enabling queues the binding, and the next content pass reads
 * the entries, carries surviving copies over, makes missing ones and puts away the rest. Two maps
 * share this work: `instances` holds the current copies, `instancesTemp` those not yet claimed
 * during an update. The observable variant supplies the entries and, before each update, moves its
 * subscription to the dictionary that is current then.
 */
#pragma once

#include <exception>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Object.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/DataContext.h"
#include "framework/binding/InstanceCaching.h"
#include "framework/binding/Instantiator.h"
#include "framework/containers/ObservableDictionary.h"

namespace Taviq::Bindings {

/// One copy of a template per key of a dictionary, in the order the copies were made. A copy keeps the data it got
/// when it was made, also when the value under its key is replaced. Copies come and go without animations.
template <class TKey, class TValue, class TData>
class BindDictionary : public BindBase {
public:
    using Caching = InstanceCaching;

    IInstantiator* instantiator = &proxy;
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"instantiator", instantiator}}; }
    const Engine::Template* prefab = nullptr;
    Caching caching = Caching::Never;

protected:
    BindDictionary() : BindBase(UpdatePass::Content) {}

    /// The entries, in the dictionary's order.
    [[nodiscard]] virtual std::vector<std::pair<TKey, TValue>> Dictionary() = 0;
    /// What a new copy of an entry is given.
    [[nodiscard]] virtual TData GetDataContext(const TKey& key, const TValue& value) = 0;
    [[nodiscard]] virtual const Engine::Template* GetPrefab(const std::pair<TKey, TValue>&) { return prefab; }
    virtual void InitInstance(Engine::Object& copy, const TData& data) {
        if constexpr (requires { Engine::DataValue::Own(data); }) {
            Application::UI::DataContext::AssignData(copy, Engine::DataValue::Own(data));
        } else {
            Application::UI::DataContext::AssignData(copy, Engine::DataValue::Copy(data));
        }
    }
    [[nodiscard]] const Engine::Template* DefaultPrefab() const { return prefab; }

    // Nothing to fetch here: the entries are read during the update itself, so they are as fresh
    // as the pass that shows them.
    void BindData() override {}

    bool BindingUpdate() override {
        // With keys 1 and 2 shown and 2 and 3 now present, 2 moves back to `instances`, 3 gets a
        // new copy, and 1 stays in `instancesTemp` for the last loop.
        std::swap(instances, instancesTemp);
        instances.clear();
        try {
            for (const auto& entry : Dictionary()) {
                // A repeated key keeps its first copy. A key that got no copy is not in the map,
                // so its repeat tries again.
                if (instances.contains(entry.first)) {
                    continue;
                }
                if (auto kept = instancesTemp.find(entry.first); kept != instancesTemp.end()) {
                    if (kept->second) {
                        kept->second->SetActive(true);
                        instances.emplace(entry.first, kept->second);
                        instancesTemp.erase(kept);
                        continue;
                    }
                    // The copy was destroyed elsewhere; dropping the dead reference lets a new one
                    // be made.
                    instancesTemp.erase(kept);
                }
                Make(entry);
            }
        } catch (...) {
            // Copies not reached yet return to the map, or later updates could neither reuse nor
            // remove them. Claimed keys have already left `instancesTemp`, so nothing collides.
            for (auto& [key, instance] : instancesTemp) {
                instances.emplace(key, instance);
            }
            instancesTemp.clear();
            throw;
        }
        // What is left has no entry any more. A hidden copy stays under its key and is shown
        // again, with its old data, when the key returns.
        for (auto& [key, instance] : instancesTemp) {
            if (caching != Caching::Never) {
                if (instance) {
                    instance->SetActive(false);
                }
                instances.emplace(key, instance);
            } else if (instance) {
                instance->Destroy();
            }
        }
        instancesTemp.clear();
        return true;
    }

    void OnDisable() override {
        ReleaseInstances(instances, caching);
        BindBase::OnDisable();
    }

private:
    void Make(const std::pair<TKey, TValue>& entry) {
        try {
            const Engine::Template* made = GetPrefab(entry);
            if (made == nullptr) {
                return;
            }
            // The data is produced inside this call, so a standard exception from it costs only
            // this entry: if the second of three fails, the first and third still get copies, and
            // the next update tries the second again.
            Engine::Object* copy = InstantiatorUtil::Instantiate(
                *instantiator, *made, Owner(), [&](Engine::Object& c) { InitInstance(c, GetDataContext(entry.first, entry.second)); });
            if (copy != nullptr) {
                instances.emplace(entry.first, Engine::Ref<Engine::Object>(*copy));
            }
        } catch (const std::exception& error) {
            Engine::Log::Error("Error while trying to instantiate list item of {}.\n{}", Owner().Name(), error.what());
        }
    }

    IstantiatorProxy proxy;
    std::unordered_map<TKey, Engine::Ref<Engine::Object>> instances;
    std::unordered_map<TKey, Engine::Ref<Engine::Object>> instancesTemp;
};

/// A dictionary binding over an observable dictionary, queued by every change of a key that passes `Filter`. Every
/// entry is shown, whatever `Filter` says.
template <class T, class U, class Data>
class BindObservableDictionary : public BindDictionary<T, U, Data> {
protected:
    [[nodiscard]] virtual Core::Containers::ObservableDictionary<T, U>* ObservableDictionary() = 0;
    [[nodiscard]] virtual bool Filter(const T&) { return true; }

    [[nodiscard]] std::vector<std::pair<T, U>> Dictionary() final {
        // Copying the entries first lets the dictionary change while copies are made without
        // disturbing the loop over them.
        std::vector<std::pair<T, U>> entries;
        if (auto* dictionary = ObservableDictionary()) {
            for (const auto& entry : *dictionary) {
                entries.emplace_back(entry.first, entry.second);
            }
        }
        return entries;
    }

    void OnEnable() override {
        BindDictionary<T, U, Data>::OnEnable();
        Follow();
    }
    void OnDisable() override {
        BindDictionary<T, U, Data>::OnDisable();
        if (subscribed) {
            subscribed->OnChange().Remove(*this, &BindObservableDictionary::Changed);
        }
        subscribed.Reset();
    }
    /// The dictionary is usually fetched after the first enabling: each update follows the present one.
    bool BindingUpdate() override {
        Follow();
        return BindDictionary<T, U, Data>::BindingUpdate();
    }

private:
    void Follow() {
        auto* dictionary = ObservableDictionary();
        // Two nulls match both when nothing was followed and when the followed dictionary is gone;
        // `IsSet` tells them apart, and a dead reference goes on to be reset.
        if (dictionary == subscribed.Get() && (dictionary != nullptr || !subscribed.IsSet())) {
            return;
        }
        if (subscribed) {
            subscribed->OnChange().Remove(*this, &BindObservableDictionary::Changed);
        }
        subscribed.Reset();
        if (dictionary != nullptr) {
            subscribed = Engine::Ref<Core::Containers::ObservableDictionary<T, U>>(*dictionary);
            dictionary->OnChange().Add(*this, &BindObservableDictionary::Changed);
        }
    }

    // A change of a key that fails `Filter` appears only with the next update queued for another
    // reason.
    void Changed(const T& key, Core::Containers::ObservableDictionaryChange) {
        if (Filter(key)) {
            this->Evaluate();
        }
    }
    Engine::Ref<Core::Containers::ObservableDictionary<T, U>> subscribed;
};

}  // namespace Taviq::Bindings
