#include "framework/binding/BindBase.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "framework/application/PropertyChangedExtensions.h"
#include "framework/binding/LayoutHelper.h"

namespace Taviq::Bindings {
namespace {

struct FirstPassItem {
    int depth;
    Engine::Ref<BindBase> binding;
};

struct Queues {
    Queues() {
        visibility.reserve(1024);
        content.reserve(1024);
        postLayout.reserve(1024);
    }
    std::vector<Engine::Ref<BindBase>> visibility;
    std::vector<Engine::Ref<BindBase>> content;
    std::vector<Engine::Ref<BindBase>> postLayout;
    std::vector<FirstPassItem> firstPass;
    std::vector<Engine::Ref<Engine::RectTransform>> toUpdateLayout;
};

Engine::Global<Queues> queues;

int DepthOf(const Engine::Object& object) {
    int depth = 0;
    for (const Engine::Object* at = &object; at != nullptr; at = at->ParentPointer()) {
        ++depth;
    }
    return depth;
}

template <class Evaluate>
void RunQueue(std::vector<Engine::Ref<BindBase>>& queue, Evaluate&& evaluate) {
    // Bindings queued by this pass join it: the length is read afresh at each step.
    for (size_t i = 0; i < queue.size(); ++i) {
        Engine::Ref<BindBase> binding = queue[i];
        if (binding) {
            evaluate(*binding);
        }
    }
    queue.clear();
}

}  // namespace

void BindBase::Awake() {
    rect = GetComponent<Engine::RectTransform>();
    ProxyUtil::CheckForValidProxy(*this);
}

void BindBase::OnEnable() {
    evaluateOnUpdate = false;
    // Before the data: a service asked for there subscribes by the mode, and the last disabling left it unbinding.
    bindMode = BindMode::Bind;
    if (bindDataOnEnable) {
        BindData();
    }
    Bindings();
    Evaluate();
}

void BindBase::Start() {
    evaluateOnUpdate = false;
    bindDataOnEnable = true;
    try {
        BindData();
    } catch (const std::exception& error) {
        Engine::Log::Exception(error, fmt::format("BindData of {} on '{}'", ClassName(), Owner().Name()));
    }
    bindMode = BindMode::Bind;
    Bindings();
    Evaluate();
}

void BindBase::OnDisable() {
    bindMode = BindMode::Unbind;
    Bindings();
}

void BindBase::OnPropertyChanged(const INotifyPropertyChanged&, std::string_view) { Evaluate(); }

void BindBase::Evaluate() {
    if (evaluateOnUpdate) {
        return;
    }
    evaluateOnUpdate = true;
    auto& q = *queues;
    auto& queue = updatePass == UpdatePass::Visibility ? q.visibility : updatePass == UpdatePass::Content ? q.content : q.postLayout;
    queue.emplace_back(*this);
}

void BindBase::ForceEvaluate() {
    evaluateOnUpdate = false;
    if (BindingUpdate() && rect) {
        queues->toUpdateLayout.push_back(rect);
    }
}

void BindBase::GuardedEvaluate(BindBase& binding) {
    if (!binding.IsAlive() || !binding.Enabled()) {
        return;  // stays flagged: its next enabling queues it again
    }
    if (!binding.bindDataOnEnable) {
        // Queued by its first enabling, before its start fetched the data: a copy that a list has just made would
        // show its empty state for a whole frame. Its data context is in place by now.
        try {
            binding.BindData();
        } catch (const std::exception&) {
            // The start fetches again and logs what is wrong; meanwhile the binding copes with missing data.
        }
    }
    try {
        binding.ForceEvaluate();
    } catch (const std::exception& error) {
        Engine::Log::Exception(error, fmt::format("{} on '{}'", binding.ClassName(), binding.Owner().Name()));
    }
}

void BindBase::BindAndEvaluate(INotifyPropertyChanged* source) {
    if (source == nullptr) {
        return;
    }
    if (bindMode == BindMode::Bind) {
        // The first enabling and the start both bind; one subscription must stand, or a disabling leaves one behind.
        source->PropertyChanged().Remove(*this, &BindBase::OnPropertyChanged);
        source->PropertyChanged().Add(*this, &BindBase::OnPropertyChanged);
    } else {
        source->PropertyChanged().Remove(*this, &BindBase::OnPropertyChanged);
    }
}

void BindBase::BindAndEvaluate(INotifyPropertyChanged* source, std::string_view property) {
    if (source == nullptr) {
        return;
    }
    if (bindMode == BindMode::Bind) {
        try {
            Application::PropertyChangedExtensions::Bind(*source, property, *this, &BindBase::BindEvaluateHelper);
        } catch (const std::invalid_argument&) {
            // Already subscribed since the first enabling: the start's second call changes nothing.
        }
    } else {
        Application::PropertyChangedExtensions::Unbind(*source, property, *this, &BindBase::BindEvaluateHelper);
    }
}

void BindBase::BindEvaluateHelper(const INotifyPropertyChanged&) { Evaluate(); }

void BindBase::UpdateAllEnabledInstances() {
    auto& q = *queues;
    while (!q.visibility.empty()) {
        q.firstPass.clear();
        for (size_t i = 0; i < q.visibility.size(); ++i) {
            if (auto& binding = q.visibility[i]) {
                q.firstPass.push_back({DepthOf(binding->Owner()), binding});
            }
        }
        q.visibility.clear();
        std::ranges::sort(q.firstPass, {}, &FirstPassItem::depth);
        auto snapshot = std::move(q.firstPass);
        q.firstPass.clear();
        for (auto& item : snapshot) {
            if (item.binding) {
                GuardedEvaluate(*item.binding);
            }
        }
    }
    RunQueue(q.content, GuardedEvaluate);
    Application::UI::LayoutHelper::UpdateLayouts(q.toUpdateLayout);
    q.toUpdateLayout.clear();
    RunQueue(q.postLayout, GuardedEvaluate);
}

void BindBase::ForceUpdate(Engine::Object& object) {
    for (auto& binding : object.GetComponentsInChildren<BindBase>(false)) {
        if (binding) {
            binding->BindData();
            binding->Evaluate();
        }
    }
}

}  // namespace Taviq::Bindings
