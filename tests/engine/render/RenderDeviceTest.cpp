// Without a usable display the game says so in one line; with the offscreen driver it gets a context.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/RenderDevice.h"

namespace Engine {
namespace {

/// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            previous = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST(RenderDevice, ReportsAMissingDisplayInOneLine) {
    ScopedEnvironment driver("SDL_VIDEODRIVER", "no-such-driver");
    std::string problem = RenderDevice::Problem();
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

TEST(RenderDevice, OpensOffscreenWithAContextAndASize) {
    ScopedEnvironment driver("SDL_VIDEODRIVER", "offscreen");
    EXPECT_EQ(RenderDevice::Problem(), "");
    std::string error;
    RenderDevice::Settings settings;
    settings.width = 200;
    settings.height = 100;
    settings.hidden = true;
    auto device = RenderDevice::Open(settings, error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->DrawableSize(), glm::ivec2(200, 100));
    EXPECT_NE(device->Description().find("OpenGL ES"), std::string::npos);
}

}  // namespace
}  // namespace Engine
