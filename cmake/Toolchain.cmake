# Compiler, linker and cache settings shared by every target.

find_program(KELVOR_CCACHE ccache)
if(KELVOR_CCACHE)
    # Precompiled headers and ccache get along only with these sloppiness settings.
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" ${KELVOR_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

find_program(KELVOR_MOLD mold)
if(KELVOR_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra -Werror -fno-fast-math)
if(KELVOR_SANITIZE)
    # The sanitized tree is optimised so that its tests finish in reasonable time. GCC's flow analysis of the
    # instrumented code then reports uninitialised reads inside the standard library's regex and function objects that
    # do not exist; the default tree keeps that warning.
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
                        -Wno-maybe-uninitialized)
    add_link_options(-fsanitize=address,undefined)
endif()
