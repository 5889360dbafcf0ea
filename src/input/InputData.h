#pragma once

#include <memory>

#include "engine/input/InputAction.h"
#include "input/ButtonPromptManager.h"
#include "input/InputMethodManager.h"

namespace Taviq::Kelvor {

/// The input layer's data files in the data folder's "input/": the actions, the icon tables and curves, and the
/// prompt replacements. A file that is missing or wrong logs an error naming it and gives the empty form.
namespace InputData {

[[nodiscard]] std::unique_ptr<Engine::InputActionAsset> LoadControls();
[[nodiscard]] InputMethodSettings LoadInputMethodSettings();
[[nodiscard]] ButtonPromptSettings LoadButtonPromptSettings(const Engine::InputActionAsset& actions);

}  // namespace InputData

}  // namespace Taviq::Kelvor
