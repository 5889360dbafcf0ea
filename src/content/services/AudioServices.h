#pragma once

namespace Taviq::Kelvor::Content {

/// The audio manager's template: the base banks, the music, the voice-over event and a sound for every interface event.
void RegisterAudioServices();

}  // namespace Taviq::Kelvor::Content
