#pragma once

// Shader programs of the interface's renderers. Only the interface folder's .cpp files include this.

#include <GLES3/gl3.h>

#include <string_view>

namespace Engine {

/// Compiles and links a program of the two sources; 0, with what went wrong logged naming `what`, when it fails.
[[nodiscard]] GLuint LinkProgram(const char* vertex, const char* fragment, std::string_view what);

}  // namespace Engine
