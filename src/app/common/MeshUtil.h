#pragma once

#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// Marks an object whose meshes content code builds; it has no behaviour of its own.
class MeshUtil : public Engine::Component {};

}  // namespace Taviq::Kelvor
