#include "persistence/ProfileKeeper.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "persistence/ProfileSlotManager.h"

namespace Taviq::Kelvor {

void ProfileKeeper::Init(ProfileSlotManager& profileSlots, std::function<bool()> saveAllowed) {
    slots = &profileSlots;
    if (saveAllowed) {
        maySave = std::move(saveAllowed);
    }
}

void ProfileKeeper::Awake() {
    Engine::App::QuitRequested().Add(*this, &ProfileKeeper::OnQuitRequested);
    Engine::App::PauseChanged().Add(*this, &ProfileKeeper::OnPauseChanged);
}

void ProfileKeeper::OnDestroy() {
    Engine::App::QuitRequested().RemoveAll(*this);
    Engine::App::PauseChanged().RemoveAll(*this);
}

Engine::Task<SaveOperationResult> ProfileKeeper::Save(std::string_view reason) {
    sinceSave = 0.0f;
    if (slots == nullptr || !slots->HasCurrentSlotLoaded() || !maySave()) {
        return Engine::Task<SaveOperationResult>::FromResult(SaveOperationResult::None);
    }
    Engine::Log::Info("Saving the profile: {}", reason);
    return slots->SaveCurrentProfileSlot();
}

void ProfileKeeper::Update() {
    sinceSave += Engine::Time::UnscaledDelta();
    if (sinceSave >= saveInterval && quit == Quit::Running) {
        auto saving = Save("a while since the last save");
        saving.ContinueWith([saving] {
            if (saving.IsFaulted()) {
                Engine::Log::Exception(saving.Error(), "saving the profile on the way");
            }
        });
    }
}

void ProfileKeeper::OnPauseChanged(bool paused) {
    // A phone may end a game in the background without a word, so what was played goes to the disk first.
    if (paused && quit == Quit::Running) {
        (void)Save("sent to the background");
    }
}

void ProfileKeeper::OnQuitRequested(Engine::QuitRequest& request) {
    if (quit != Quit::Running) {
        // Saved, or asked again while saving: a second close is not held back by a save that hangs.
        return;
    }
    auto saving = Save("quitting");
    if (saving.IsDone()) {
        quit = Quit::Saved;
        return;
    }
    // The files are written over the next frames: hold the quit until they are on the disk, then ask again.
    quit = Quit::Saving;
    request.Veto();
    saving.ContinueWith([self = Engine::Ref<ProfileKeeper>(*this), saving] {
        if (saving.IsFaulted()) {
            Engine::Log::Exception(saving.Error(), "saving the profile before quitting");
        }
        if (self) {
            self->quit = Quit::Saved;
        }
        Engine::App::RequestQuit();
    });
}

}  // namespace Taviq::Kelvor
