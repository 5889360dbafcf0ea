#pragma once

namespace Engine {
class Object;
}

namespace Taviq::Kelvor::Content {

/// The game-state manager with one template for each of the game's states.
void BuildGameStateManager(Engine::Object& root);

/// How long each fade of the loading screen lasts, in s; 0 makes loadings as short as they can be.
void SetLoadingFadeTime(float seconds);

}  // namespace Taviq::Kelvor::Content
