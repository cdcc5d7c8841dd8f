# vt_add_library(<target> [LIBS <targets...>])
# A static library made of every source, form and resource bundle in the
# calling folder; new files are picked up without editing the list.
function(vt_add_library target)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.ui"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# vt_add_program(<target> [LIBS <targets...>] [EXCLUDE <sub-folders...>])
# A program made of every source, form and resource bundle in the calling
# folder and its sub-folders by job; a sub-folder named in EXCLUDE is a
# library of its own. Headers are included by file name alone, so each
# sub-folder is on the include path.
function(vt_add_program target)
    cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.ui"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    foreach(excluded ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}/")
    endforeach()
    set(folders "")
    foreach(source ${sources})
        get_filename_component(folder "${source}" DIRECTORY)
        list(APPEND folders "${folder}")
    endforeach()
    list(REMOVE_DUPLICATES folders)
    # Everything but main() also goes into a library, so tests can link the
    # program's windows and dialogs.
    set(lib_sources ${sources})
    list(FILTER lib_sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${target}_core STATIC ${lib_sources})
    target_include_directories(${target}_core PUBLIC ${folders})
    target_link_libraries(${target}_core PUBLIC ${ARG_LIBS})
    add_executable(${target} "${CMAKE_CURRENT_SOURCE_DIR}/main.cpp")
    target_link_libraries(${target} PRIVATE ${target}_core)
endfunction()

# vt_copy_presets(<target>)
# Copies the preset colour lists (resources/Presets/*.vtcolors) to
# Resources/Presets beside the target's folder, where the colour library
# looks for them (the program's folder followed by "/../Resources/Presets").
function(vt_copy_presets target)
    file(GLOB presets CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/Presets/*.vtcolors")
    if(NOT presets)
        return()
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "$<TARGET_FILE_DIR:${target}>/../Resources/Presets"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${presets} "$<TARGET_FILE_DIR:${target}>/../Resources/Presets"
        VERBATIM)
endfunction()
