#pragma once

// The render side of the lamp tests, apart because the render and physics headers both name a `Bounds`.

#include "engine/core/Ref.h"

namespace Engine {
class MeshRenderer;
class Object;
}  // namespace Engine

/// A renderer on `object` with one material of the bus lights shader.
Engine::MeshRenderer& AddLampRenderer(Engine::Object& object);
/// The same as a kept reference.
Engine::Ref<Engine::MeshRenderer> LampRef(Engine::MeshRenderer& renderer);
/// The renderer's own value of that name, -1 when unset.
float LampValue(Engine::MeshRenderer& renderer, const char* name);
