# Every library comes from a Debian package (packages.txt). Nothing is vendored.

find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(Boost 1.81 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(GLESv2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(TinyGLTF REQUIRED)
find_package(CLI11 REQUIRED)
# The bake tool's own; never linked into the game.
find_package(TBB REQUIRED)
find_package(meshoptimizer REQUIRED)
