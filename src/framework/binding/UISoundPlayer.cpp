/*
 * Keeps the borrowed sound player and the do-nothing defaults behind the proxies: Install swaps
 * the pointer, and Instance answers with the silent player while that pointer is null.
 */
#include "framework/binding/UISoundPlayer.h"

#include "engine/core/Global.h"

namespace Taviq::Bindings {
namespace {

struct Installed {
    NullUISoundPlayer silence;
    IUISoundPlayer* player = nullptr;
    NullTextPreprocessor preprocessor;
};
Engine::Global<Installed> installed;

}  // namespace

IUISoundPlayer& UISoundPlayerProxy::Instance() {
    auto& state = *installed;
    return state.player != nullptr ? *state.player : state.silence;
}

void UISoundPlayerProxy::Install(IUISoundPlayer* player) { installed->player = player; }

ITextPreprocessor& TextPreprocessorProxy::Instance() { return installed->preprocessor; }

}  // namespace Taviq::Bindings
