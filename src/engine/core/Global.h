#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {

/// Resets every `Global` to a freshly constructed value, so that a test can start the game twice in one process.
/// The host calls it when it shuts down.
void ResetGlobals();

namespace Detail {
void RegisterGlobalReset(std::function<void()> reset);
}

/// Process-wide state. Declare it once, at namespace scope in a .cpp file; it is built on first use and rebuilt
/// after `ResetGlobals`.
///
///     static Engine::Global<ErrorCounter> errors;
///     errors->Count();
template <class T>
class Global {
public:
    Global() = default;
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }

    T& Get() {
        std::call_once(registered, [this] { Detail::RegisterGlobalReset([this] { value.reset(); }); });
        if (!value) {
            value = std::make_unique<T>();
        }
        return *value;
    }

private:
    std::once_flag registered;
    std::unique_ptr<T> value;
};

}  // namespace Engine
