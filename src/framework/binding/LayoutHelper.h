#pragma once

#include <span>

#include "engine/core/Ref.h"

namespace Engine {
class RectTransform;
}

namespace Taviq::Application::UI {

/// Rebuilds the layout where bindings changed what an element shows. Our interface lays out a canvas as one tree
/// (children measured before their parents, sizes flowing upwards), so rebuilding an element means rebuilding its
/// canvas, and a batch of changed elements costs one rebuild for each canvas they share.
class LayoutHelper {
public:
    /// One rebuild for each canvas among `transforms`; destroyed ones and those whose own object is inactive are
    /// skipped.
    static void UpdateLayouts(std::span<const Engine::Ref<Engine::RectTransform>> transforms);
    /// Rebuilds the layout around one element now.
    static void UpdateLayout(Engine::RectTransform& transform);
};

}  // namespace Taviq::Application::UI
