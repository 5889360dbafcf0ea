#include "ui/widgets/GeneralBindings.h"

#include "app/states/GameState.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/scene/Object.h"
#include "framework/binding/DataContext.h"

namespace Taviq::Kelvor {

void BindButton_SwitchGameState::BindData() {
    GameState* found = Application::UI::GetData<GameState>(*this);
    state = found != nullptr ? Engine::Ref<GameState>(*found) : Engine::Ref<GameState>();
}

void BindButton_SwitchGameState::OnClick() {
    if (state) {
        state->UserSwitchGameState(targetState, fadeOnly);
    }
}

void BindButton_QuitGame::OnClick() { (void)Engine::App::RequestQuit(); }

void BindButton_ToggleCounter::OnClick() {
    ++counter;
    if (counter >= clicksRequired) {
        for (auto& object : toggleList) {
            if (object) {
                object->SetActive(!object->ActiveSelf());
            }
        }
    }
    if (resetTime > 0.0f) {
        resetTimer = resetTime;
    }
}

void BindButton_ToggleCounter::Update() {
    if (resetTimer <= 0.0f) {
        return;
    }
    resetTimer -= Engine::Time::Delta();  // stands still while the game is paused
    if (resetTimer <= 0.0f) {
        counter = 0;
    }
}

}  // namespace Taviq::Kelvor
