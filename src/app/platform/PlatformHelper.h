#pragma once

#include <cstdint>

namespace Taviq::Kelvor {

/// Which platform the game was built for.
class PlatformHelper {
public:
    enum class Platform : int32_t {
        PC = 1,
        Android = 2,
        IOS = 4,
        Switch = 8,
        Wii = 16,
        PS4 = 32,
        XBoxOne = 64,
        Tizen = 128,
        TVOS = 256,
        MagicLeapOS = 512,
        WSA = 1024,
        WebGL = 2048,
        Unknown = INT32_MIN,
    };

    /// The desktop build: `PC`.
    static constexpr Platform CurrentPlatform = Platform::PC;

    [[nodiscard]] static constexpr bool IsCurrentPlatformInMask(Platform mask) {
        return (static_cast<int32_t>(mask) & static_cast<int32_t>(CurrentPlatform)) != 0;
    }
    /// There is no editor build.
    [[nodiscard]] static constexpr bool IsInEditor() { return false; }
};

}  // namespace Taviq::Kelvor
