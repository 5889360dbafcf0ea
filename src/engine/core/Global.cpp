#include "engine/core/Global.h"

namespace Engine {
namespace {
struct Resets {
    std::mutex mutex;
    std::vector<std::function<void()>> functions;
};

Resets& AllResets() {
    static Resets resets;
    return resets;
}
}  // namespace

void Detail::RegisterGlobalReset(std::function<void()> reset) {
    auto& all = AllResets();
    std::scoped_lock lock(all.mutex);
    all.functions.push_back(std::move(reset));
}

void ResetGlobals() {
    std::vector<std::function<void()>> functions;
    {
        auto& all = AllResets();
        std::scoped_lock lock(all.mutex);
        functions = all.functions;
    }
    // Newest first: a global built later may refer to an earlier one.
    for (auto it = functions.rbegin(); it != functions.rend(); ++it) {
        (*it)();
    }
}

}  // namespace Engine
