/*
 * Rebuilds layouts for a batch of elements, remembering the roots already handled so that elements
 * sharing a canvas cause one rebuild.
 */
#include "framework/binding/LayoutHelper.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace Taviq::Application::UI {

void LayoutHelper::UpdateLayouts(std::span<const Engine::Ref<Engine::RectTransform>> transforms) {
    std::vector<const Engine::Object*> done;
    for (const auto& rect : transforms) {
        if (!rect || !rect->Owner().ActiveSelf()) {
            continue;
        }
        auto canvas = rect->GetCanvas();
        // An element without a canvas counts as its own root, so it still gets a rebuild.
        const Engine::Object* root = canvas ? &canvas->Owner() : &rect->Owner();
        if (std::ranges::find(done, root) == done.end()) {
            done.push_back(root);
            // The first live element found stands in for its whole canvas.
            UpdateLayout(*rect);
        }
    }
}

void LayoutHelper::UpdateLayout(Engine::RectTransform& transform) { Engine::LayoutRebuilder::Rebuild(transform.Owner()); }

}  // namespace Taviq::Application::UI
