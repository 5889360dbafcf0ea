#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Bake {

/// A piece of music played from a score through a General MIDI sound font: interleaved stereo at `kSoundRate`.
struct RenderedMusic {
    std::string name;
    std::vector<float> stereo;
    bool loop = false;
};

/// The sound font the music is played with: the Debian package's General MIDI font.
[[nodiscard]] std::filesystem::path MusicSoundFont();

/// Plays one entry of a recipe's "scores":
///
///     {"name": "music_menu", "tempo": 92, "beats": 32, "loop": true, "gain": 0.7,
///      "tracks": [{"program": 4, "volume": 90, "notes": "C4+E4+G4:4 A3+C4+E4:4 r:2 G4:1 E4:1"},
///                 {"drums": true, "volume": 70, "notes": "36:1 42:1 38:1 42:1"}]}
///
/// A note is a pitch (C4, F#3, Bb2, or a MIDI number), chords join pitches with '+', "r" rests, and ":N" gives its
/// length in beats. A track's notes repeat until the piece's `beats` are filled. A loop's tail (the notes ringing on
/// past the end) is laid over its start, so that it repeats seamlessly. Throws a `BakeError` naming `file` and the
/// entry.
[[nodiscard]] RenderedMusic RenderScore(const nlohmann::json& score, const std::string& file);

}  // namespace Bake
