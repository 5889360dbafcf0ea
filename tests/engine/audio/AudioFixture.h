/*
 * Generates sound files in a temporary folder and measures rendered stereo. A test writes sines
 * and bank descriptions into the folder, gives its path to the audio system, and can check the
 * output by loudness and pitch. The folder lives as long as its object, so that object must
 * outlast whatever still reads from it.
 */
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace AudioTests {

namespace fs = std::filesystem;

/// A folder of generated sound files and bank descriptions, removed afterwards.
class SoundFolder {
public:
    // The process id separates test processes, and the counter separates folders within one
    // process.
    SoundFolder() : path(fs::temp_directory_path() / ("kelvor-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))) {
        fs::create_directories(path);
    }
    // A copy would name the same folder, and whichever died first would delete it under the other.
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;
    ~SoundFolder() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        fs::remove_all(path, ignored);
    }

    /// A sine of `hertz`, `seconds` long, at half of full scale, at 48 kHz.
    void Sine(const std::string& name, float hertz, double seconds = 1.0, int channels = 1) const {
        const int rate = 48000;
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open((path / name).string().c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        size_t frames = static_cast<size_t>(seconds * rate);
        std::vector<float> samples(frames * channels);
        for (size_t i = 0; i < samples.size(); ++i) {
            // Channels are interleaved, so samples 0 and 1 of a stereo file share frame 0 and both
            // sides carry the same wave.
            size_t frame = i / channels;
            samples[i] = 0.5f * std::sin(2.0f * 3.14159265f * hertz * static_cast<float>(frame) / static_cast<float>(rate));
        }
        // Counts frames, not samples: 0.1 s of stereo is 4800 frames but 9600 samples.
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
        sf_close(file);
    }

    void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name, std::ios::binary) << text; }

    fs::path path;

private:
    static inline int counter = 0;
};

/// Root mean square of one channel of interleaved stereo.
inline float Rms(const std::vector<float>& stereo, int channel) {
    double sum = 0.0;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2) {
        sum += static_cast<double>(stereo[i]) * stereo[i];
    }
    const size_t frames = stereo.size() / 2;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(frames)));
}

/// Frequency of one channel from its rising zero crossings.
inline float Frequency(const std::vector<float>& stereo, int channel, int rate) {
    int crossings = 0;
    // Starts at the second frame, as each sample is compared with the one before it. With 12
    // crossings in 2400 frames at 48 kHz the result is 240 Hz, and one crossing more or less
    // shifts it by 20 Hz, so longer buffers measure finer.
    for (size_t i = static_cast<size_t>(channel) + 2; i < stereo.size(); i += 2) {
        if (stereo[i - 2] < 0.0f && stereo[i] >= 0.0f) {
            ++crossings;
        }
    }
    const size_t frames = stereo.size() / 2;
    return static_cast<float>(crossings) * static_cast<float>(rate) / static_cast<float>(frames);
}

}  // namespace AudioTests
