#pragma once

namespace Engine {
class Object;
}

namespace Taviq::Kelvor::Content {

/// The bar of input hints along the bottom edge, above every screen: which key or pad button moves the focus,
/// presses the focused control, goes back, and the screen's shortcuts. It shows while the player uses keys or a
/// pad. Built once, under the root object, beside the selection marker.
void BuildPromptBar(Engine::Object& root);

}  // namespace Taviq::Kelvor::Content
