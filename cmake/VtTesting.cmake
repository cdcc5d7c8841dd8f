# vt_add_test_folder(LIBS <targets...>)
# Every tst_<area>.cpp in the calling folder becomes one Qt Test executable,
# registered with CTest under the folder's path below tests/, e.g.
# colour/tst_vtcolor or rigwarden/layout/tst_layoutview.
# Each test runs offscreen with its own settings and data folders, and with
# the logging rules it sets itself, whatever QT_LOGGING_RULES the caller has.
# Paths start from this project's own folders, not the top of the build, so
# that the names hold when another project adds this one as a subdirectory.
set(VT_LSAN_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/tests/lsan.supp")

# vt_test_name(<variable> <target>)
# The CTest name of a test target of the calling folder.
function(vt_test_name variable target)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    set(${variable} "${folder}/${target}" PARENT_SCOPE)
endfunction()

function(vt_configure_test target)
    set(envroot "${PROJECT_BINARY_DIR}/testenv/${target}")
    file(MAKE_DIRECTORY "${envroot}/config" "${envroot}/data" "${envroot}/runtime")
    file(CHMOD "${envroot}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    vt_test_name(name ${target})
    add_test(NAME ${name} COMMAND ${target})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_HASH_SEED=0;QT_LOGGING_RULES=;XDG_CONFIG_HOME=${envroot}/config;XDG_DATA_HOME=${envroot}/data;XDG_RUNTIME_DIR=${envroot}/runtime;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;LSAN_OPTIONS=suppressions=${VT_LSAN_SUPPRESSIONS};ASAN_OPTIONS=detect_leaks=1"
    )
endfunction()

# vt_label_picture_test(<target> <source>)
# A test that compares pictures gets the label "picture": scripts/test.sh
# runs those a second time with Qt's SIMD raster paths turned off, where a
# compare that holds only on this CPU's rounding fails.
function(vt_label_picture_test target source)
    file(READ "${source}" text)
    if(text MATCHES "imagecompare\\.h|editortesting\\.h|toImage\\(|grab\\(")
        vt_test_name(name ${target})
        set_property(TEST ${name} APPEND PROPERTY LABELS picture)
    endif()
endfunction()

function(vt_add_test_folder)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
    foreach(test_source ${tests})
        get_filename_component(target "${test_source}" NAME_WE)
        add_executable(${target} "${test_source}")
        target_link_libraries(${target} PRIVATE Qt5::Test ${ARG_LIBS})
        if(TARGET testsupport)
            target_link_libraries(${target} PRIVATE testsupport)
        endif()
        vt_configure_test(${target})
        vt_label_picture_test(${target} "${test_source}")
    endforeach()
endfunction()

# vt_test_resource_lock(<lock> <test names...>)
# Tests holding the same lock (a fixed port, say) never run at the same time.
# Adds to any locks a test already holds.
function(vt_test_resource_lock lock)
    foreach(name ${ARGN})
        if(TEST ${name})
            get_test_property(${name} RESOURCE_LOCK locks)
            if(NOT locks)
                set(locks "")
            endif()
            list(APPEND locks ${lock})
            list(REMOVE_DUPLICATES locks)
            set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
        endif()
    endforeach()
endfunction()

# vt_uses_pulsor_port(<test names...>)
# Tests that bind UDP 6038 (the Pulsor port) or make a Pulsor client (whose
# start-up syncs go to 6038) never run at the same time.
function(vt_uses_pulsor_port)
    vt_test_resource_lock(pulsor_udp_6038 ${ARGN})
endfunction()

# vt_add_program_test_folder(LIBS <targets...> SHARED <folder> DATA_MACRO <name>)
# A folder of a program's tests, mirroring the program's folders: as
# vt_add_test_folder, and each test also finds the helpers of the program's
# test folder SHARED and gets its data folder (SHARED/data) as the macro
# DATA_MACRO. A test that builds a main window makes a Pulsor client (syncs
# to 6038) and a peer link (binds 8081); nearly all do, so every test takes
# both locks.
function(vt_add_program_test_folder)
    cmake_parse_arguments(ARG "" "SHARED;DATA_MACRO" "LIBS" ${ARGN})
    vt_add_test_folder(LIBS ${ARG_LIBS})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
    set(names "")
    foreach(source ${sources})
        get_filename_component(target "${source}" NAME_WE)
        target_include_directories(${target} PRIVATE "${ARG_SHARED}")
        target_compile_definitions(${target} PRIVATE ${ARG_DATA_MACRO}="${ARG_SHARED}/data")
        vt_test_name(name ${target})
        list(APPEND names ${name})
    endforeach()
    vt_uses_pulsor_port(${names})
    vt_test_resource_lock(peer_link_ports ${names})
endfunction()
