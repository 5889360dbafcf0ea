#pragma once

#include <concepts>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Global.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "framework/application/INotifyPropertyChanged.h"
#include "framework/binding/Inject.h"

namespace Engine {
class RectTransform;
}

namespace Taviq::Bindings {

using Application::INotifyPropertyChanged;

/// The base of every binding: a small component that fetches its data (`BindData`), subscribes to the data's change
/// notifications while it is enabled (`Bindings`, whose calls subscribe in `BindMode::Bind` and unsubscribe in
/// `BindMode::Unbind`), queues itself when told of a change, and writes its one view element once a frame
/// (`BindingUpdate`). A notification never writes a view; it only queues.
///
/// Once a frame `UpdateAllEnabledInstances` evaluates the queued bindings: the visibility pass parents first (again
/// while it queues more), the content pass in queue order, one layout rebuild of what changed size, then the
/// post-layout pass.
class BindBase : public Engine::Component, public IoC::IInjectable {
public:
    enum class UpdatePass { Visibility = 0, Content = 1, PostLayout = 2 };
    enum class BindMode { Bind = 0, Unbind = 1 };

    // Process-wide values: one published object per service class, handed to whoever asks, now or once published.
    /// `setter` gets the value now, or when it is published.
    template <class T>
    static void GetExternal(std::function<void(T*)> setter) {
        External<T>::Bind({}, std::move(setter));
    }
    /// Publishes `value` and serves everybody who asked for a `T` before, in the order they asked.
    template <class T>
    static void SetExternal(T& value) {
        External<T>::Set(value);
    }
    template <class T>
    static void ClearExternal() {
        External<T>::Clear();
    }

    /// The once-a-frame update; `BindBaseUpdater` runs it.
    static void UpdateAllEnabledInstances();
    /// Fetches the data anew and queues every binding on `object` and its active descendants.
    static void ForceUpdate(Engine::Object& object);

    [[nodiscard]] UpdatePass Pass() const { return updatePass; }
    [[nodiscard]] BindMode Mode() const { return bindMode; }
    [[nodiscard]] bool IsQueued() const { return evaluateOnUpdate; }
    /// A binding that holds a service through a proxy lists that member, which creation checks.
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {}; }

protected:
    explicit BindBase(UpdatePass pass) : updatePass(pass) {}

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    /// Fetches what the binding shows (from a data context, a published service, a field).
    virtual void BindData() = 0;
    /// The subscribing calls; overrides call the base first. Runs before the data was ever fetched, too, so it must
    /// accept missing data (the subscribing calls ignore a missing source).
    virtual void Bindings() {}
    /// Queues the binding, whatever the property.
    virtual void OnPropertyChanged(const INotifyPropertyChanged& sender, std::string_view property);
    /// Writes the view element. Returns true when the element's size may have changed.
    virtual bool BindingUpdate() = 0;

    /// Queues the binding for the next update; any number of calls before it cost one evaluation.
    void Evaluate();
    /// Evaluates now.
    void ForceEvaluate();

    /// Any change of `source` queues the binding.
    void BindAndEvaluate(INotifyPropertyChanged* source);
    /// Only changes of `property` of `source` queue the binding.
    void BindAndEvaluate(INotifyPropertyChanged* source, std::string_view property);
    /// The published `T`, given to `setter` now or once it is published, and subscribed to like `BindAndEvaluate`.
    template <class T>
    void BindExternal(std::function<void(T*)> setter) {
        External<T>::Bind(Engine::Ref<BindBase>(*this), std::move(setter));
    }

private:
    template <class T>
    class External;

    static void GuardedEvaluate(BindBase& binding);
    void BindEvaluateHelper(const INotifyPropertyChanged& source);
    void Subscribe(INotifyPropertyChanged* source) { BindAndEvaluate(source); }

    Engine::Ref<Engine::RectTransform> rect;
    UpdatePass updatePass;
    BindMode bindMode = BindMode::Bind;
    bool bindDataOnEnable = false;
    bool evaluateOnUpdate = false;
};

/// The holder of one published value per class. Waiting bindings are held weakly: one destroyed meanwhile is
/// dropped, never served.
template <class T>
class BindBase::External {
public:
    static void Bind(Engine::Ref<BindBase> binding, std::function<void(T*)> setter) {
        auto& state = *holder;
        if (state.isSet) {
            T* value = state.value.Get();
            setter(value);
            if (binding) {
                binding->Subscribe(AsNotifying(value));
            }
            return;
        }
        state.pending.push_back({std::move(binding), std::move(setter)});
    }

    static void Set(T& value) {
        auto& state = *holder;
        state.value = Engine::Ref<T>::Of(value);
        state.isSet = true;
        auto pending = std::move(state.pending);
        state.pending.clear();
        for (auto& entry : pending) {
            if (entry.binding.IsSet() && !entry.binding) {
                continue;  // destroyed while it waited
            }
            entry.setter(&value);
            if (entry.binding) {
                entry.binding->Subscribe(AsNotifying(&value));
            }
        }
    }

    static void Clear() {
        holder->value.Reset();
        holder->isSet = false;
    }

private:
    struct Pending {
        Engine::Ref<BindBase> binding;
        std::function<void(T*)> setter;
    };
    struct State {
        bool isSet = false;
        Engine::Ref<T> value;
        std::vector<Pending> pending;
    };

    static INotifyPropertyChanged* AsNotifying(T* value) {
        if constexpr (std::derived_from<T, INotifyPropertyChanged>) {
            return value;
        } else {
            return dynamic_cast<INotifyPropertyChanged*>(value);
        }
    }

    static inline Engine::Global<State> holder;
};

/// Runs the bindings' update once a frame, after every other Update.
class BindBaseUpdater final : public Engine::Component {
public:
    static constexpr int kExecutionOrder = 30000;
    void Update() override { BindBase::UpdateAllEnabledInstances(); }
};

}  // namespace Taviq::Bindings
