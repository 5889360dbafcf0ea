# The folders, lowest floor first. A folder that does not exist yet is skipped.
set(KELVOR_FOLDERS
    src/engine/core
    src/engine/scene
    src/engine/assets
    src/engine/text
    src/engine/physics
    src/engine/animation
    src/engine/render
    src/engine/ui
    src/engine/input
    src/engine/audio
    src/engine/host
    src/framework/containers
    src/framework/application
    src/framework/binding
    src/roadnet
    src/persistence
    src/vehicle
    src/input
    src/routes
    src/career
    src/drive
    src/ui
    src/settings
    src/services
    src/debug
    src/app
    src/content
    tools/bake
    tools/view
    tools/playtest
    src)
foreach(folder ${KELVOR_FOLDERS})
    if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
        add_subdirectory(${folder})
    endif()
endforeach()
