#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TypeName.h"

namespace Taviq::Kelvor {

/// The game's pause, held by named tokens: game time runs at speed 0 while anybody holds one, at 1 when none is held.
/// Every call sets the time scale from the tokens, overriding whoever set it directly meanwhile.
class PauseManager {
public:
    /// Takes (`pause` true) or releases the token; a token is held once however often it is taken.
    void SetPause(std::string_view token, bool pause);
    void Pause(std::string_view token) { SetPause(token, true); }
    /// Releasing a token that is not held is harmless.
    void UnPause(std::string_view token) { SetPause(token, false); }

    /// The same with the simple name of `T` as the token ("StateDriveBase").
    template <class T>
    void SetPause(bool pause) {
        SetPause(Engine::TypeName<T>(), pause);
    }
    template <class T>
    void Pause() {
        SetPause<T>(true);
    }
    template <class T>
    void UnPause() {
        SetPause<T>(false);
    }

    /// Drops every token; time runs again.
    void ResetPauseState();

    [[nodiscard]] bool IsPaused() const { return !tokens.empty(); }
    [[nodiscard]] const std::vector<std::string>& Tokens() const { return tokens; }

private:
    std::vector<std::string> tokens;  ///< in the order they were taken
};

}  // namespace Taviq::Kelvor
