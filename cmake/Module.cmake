# kelvor_module(NAME <target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>] [TEST_DEPS <targets...>])
#
# Builds the .cpp files of the calling folder into one static library, and the .cpp files of the matching
# folder under tests/ into a test program `test_<target>`, registered with CTest. src/ is the include root:
# `#include "engine/core/Log.h"`.
function(kelvor_module)
    cmake_parse_arguments(M "" "NAME" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(sources)
        add_library(${M_NAME} STATIC ${sources} ${headers})
        target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
        target_precompile_headers(${M_NAME} REUSE_FROM kelvor_pch)
    else()
        add_library(${M_NAME} INTERFACE ${headers})
        target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
    endif()

    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${rel}/*.cpp)
    if(tests)
        add_executable(test_${M_NAME} ${tests})
        target_include_directories(test_${M_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(test_${M_NAME} PRIVATE ${M_NAME} ${M_TEST_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
        # The tests read the baked data of their own tree: a sanitized tree has its own.
        target_compile_definitions(test_${M_NAME} PRIVATE KELVOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KELVOR_DATA_DIR="${CMAKE_BINARY_DIR}/data")
        target_precompile_headers(test_${M_NAME} REUSE_FROM kelvor_pch)
        add_test(NAME ${M_NAME} COMMAND test_${M_NAME})
        set_tests_properties(${M_NAME} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
    endif()
endfunction()

# One precompiled header for every target; it holds only the standard library and fmt.
add_library(kelvor_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(kelvor_pch PUBLIC fmt::fmt)
target_precompile_headers(kelvor_pch PUBLIC
    <algorithm> <any> <array> <cstdint> <functional> <map> <memory> <optional> <set> <span> <string>
    <string_view> <unordered_map> <utility> <variant> <vector> <fmt/format.h>)
