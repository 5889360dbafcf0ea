#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

/// An address set by content, with the load it holds once one was started through it.
struct AssetReference {
    std::string address;
    Engine::AssetHandle<> operation;
    /// Who is subscribed to `operation`'s completion through `LoadAssetAsyncIfValid`, with the subscription.
    std::map<const Engine::Trackable*, Engine::HandlerId> subscribers;

    [[nodiscard]] bool RuntimeKeyIsValid() const { return !address.empty(); }
};

class AddressableHelpers {
public:
    /// Reuses the load the reference holds (one more reference on it, which the caller releases) or starts it, and
    /// hands it to `callback` once: at once when it is done, else at its completion. The same owner asking again
    /// for the same load is called once.
    template <class T>
    static Engine::AssetHandle<T> LoadAssetAsyncIfValid(AssetReference& reference, const Engine::Trackable& owner,
                                                        std::function<void(const Engine::AssetHandle<T>&)> callback) {
        if (reference.operation.IsValid()) {
            reference.operation.Acquire();
            Engine::AssetHandle<T> handle(reference.operation.Request());
            if (handle.IsDone()) {
                callback(handle);
                return handle;
            }
        } else {
            reference.operation = Engine::Assets::Load<T>(reference.address);
            reference.subscribers.clear();
        }
        Engine::AssetHandle<T> handle(reference.operation.Request());
        if (auto earlier = reference.subscribers.find(&owner); earlier != reference.subscribers.end()) {
            handle.RemoveCompleted(earlier->second);
        }
        reference.subscribers[&owner] = handle.OnCompleted(owner, std::move(callback));
        return handle;
    }
};

/// A template reference, the instance made from it and a component of that instance.
template <class T>
struct AddressableAsset {
    std::string Reference;
    Engine::AssetHandle<Engine::Object> Handle;

    Engine::AssetHandle<Engine::Object> InstantiateAsync() {
        Handle = Engine::Assets::Instantiate(Reference);
        return Handle;
    }
    /// The first T on the instance or below it; empty until the instantiation has completed.
    [[nodiscard]] Engine::Ref<T> Result() const {
        auto instance = Handle.IsDone() ? Handle.Result() : Engine::Ref<Engine::Object>();
        return instance ? instance->template GetComponentInChildren<T>(true) : Engine::Ref<T>();
    }
    [[nodiscard]] bool IsValid() const { return Handle.IsDone() && Handle.Succeeded() && static_cast<bool>(Result()); }
    /// Destroys the instance; warns when there is none to release.
    void Release() {
        if (!Handle.IsValid()) {
            Engine::Log::Warning("Tried to Release an Addressable handle that was not valid! Asset: {}", Reference);
            return;
        }
        Handle.Release();
    }
};

}  // namespace Taviq::Kelvor
