// The services that the interface components reach through their proxies, installed at start-up.

#include "framework/binding/UISoundPlayer.h"

#include "engine/core/Global.h"
#include "framework/binding/AssetResolver.h"

namespace Taviq::Bindings {
namespace {

// The null objects are held by value, so a fallback is there as long as this state is. The player
// and the resolver are borrowed pointers: whoever installs one keeps it alive until another, or
// null, takes its place.
struct Installed {
    NullUISoundPlayer silence;
    IUISoundPlayer* player = nullptr;
    NullTextPreprocessor preprocessor;
    NullAssetResolverProxy emptyCatalogues;
    const IAssetResolver* resolver = nullptr;
};
Engine::Global<Installed> installed;

}  // namespace

IUISoundPlayer& UISoundPlayerProxy::Instance() {
    // Looked up anew at each call, so a later Install also reaches proxies that components already
    // hold.
    auto& state = *installed;
    return state.player != nullptr ? *state.player : state.silence;
}

void UISoundPlayerProxy::Install(IUISoundPlayer* player) { installed->player = player; }

ITextPreprocessor& TextPreprocessorProxy::Instance() { return installed->preprocessor; }

const IAssetResolver& AssetResolverProxy::Instance() {
    auto& state = *installed;
    return state.resolver != nullptr ? *state.resolver : state.emptyCatalogues;
}

void AssetResolverProxy::Install(const IAssetResolver* resolver) { installed->resolver = resolver; }

}  // namespace Taviq::Bindings
