#pragma once

#include <string>

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {

/// Builds a rigid bus from its baked model `buses/{model}.gltf` under `root`: the bus object one level below the
/// root, with its body, wheels, physics, doors, lamps, gearbox and paint wired onto the model's named nodes.
void BuildRigidBus(Engine::Object& root, const std::string& model);

/// The drive's camera rig: the controller on the root, the camera below it. Only the first- and third-person views
/// take part in cycling.
void BuildCameraRig(Engine::Object& root);

/// Registers the bus catalogue "BusData", the bus templates and the camera rig under their model names ("Aldern12").
void RegisterBusTemplates();

}  // namespace Taviq::Kelvor
