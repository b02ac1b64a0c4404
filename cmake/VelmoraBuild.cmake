# Shared build rules of every Velmora target: output folders, compiler
# settings, ccache, unity batches and the helper functions that each
# module's CMakeLists.txt uses to declare itself.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Debug CACHE STRING "Build type" FORCE)
endif()

# Every program, plug-in and shared library lands in the program folder so
# that <build>/bin/Velmora runs in place; skins go to <build>/bin/skins.
set(VLM_PROGRAM_FOLDER "${CMAKE_BINARY_DIR}/bin")
set(VLM_SKIN_FOLDER "${VLM_PROGRAM_FOLDER}/skins")
set(VLM_TEST_FOLDER "${CMAKE_BINARY_DIR}/tests")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${VLM_PROGRAM_FOLDER}")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${VLM_PROGRAM_FOLDER}")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
# A staged copy of the program finds its libraries beside itself.
set(CMAKE_BUILD_RPATH "\$ORIGIN;\$ORIGIN/..")

find_program(VLM_CCACHE ccache)
if(VLM_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${VLM_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${VLM_CCACHE}")
endif()

# lld links the large Debug test programs several times faster than ld.bfd.
# Debian 12's mold (1.10) is not used: it can place the start of the
# read-only-after-relocation range in a page that no segment maps, and the
# loader then refuses to start the program; where it does so depends on the
# lengths of the file names compiled in, so on the clone's folder.
find_program(VLM_LLD ld.lld)
if(VLM_LLD)
    add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra)
# Qt drops the file and line of its messages in optimised builds unless this
# is set; the log names where every warning came from in every build type.
add_compile_definitions(QT_MESSAGELOGCONTEXT)
# test.sh (CI) turns warnings into errors; run.sh does not, so a newer
# compiler's new warning never stops an operator's build.
option(VLM_WERROR "Treat compiler warnings as errors" OFF)
if(VLM_WERROR)
    add_compile_options(-Werror)
endif()

# VLM_SANITIZE=address|thread|address,undefined builds everything with those
# sanitizers (check.sh and local checks). An undefined-behaviour finding stops
# the program, so a test that meets one fails.
set(VLM_SANITIZE "" CACHE STRING "Sanitizers to build with: address, thread, address,undefined or empty")
if(VLM_SANITIZE)
    add_compile_options(-fsanitize=${VLM_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${VLM_SANITIZE})
    if(VLM_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()

# VLM_LIBFUZZER=ON (clang only) builds the fuzz targets (vlm_fuzz_target) as
# libFuzzer programs, with every library instrumented for coverage and
# checked by AddressSanitizer and UBSan. Use a build folder of its own.
option(VLM_LIBFUZZER "Build the fuzz targets as libFuzzer programs (clang only)" OFF)
if(VLM_LIBFUZZER)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VLM_LIBFUZZER needs clang: configure with CC=clang CXX=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Keep debug information small: faster links on small CI machines.
add_compile_options($<$<CONFIG:Debug>:-g1>)

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Concurrent Xml)
find_package(Qt5LinguistTools REQUIRED)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_AUTOUIC ON)

if(BUILD_TESTING)
    find_package(GTest REQUIRED)
    find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
    include(GoogleTest)
endif()

# vlm_unity_build(<target>...): compiles the target's sources sixteen at a
# time as one unit. Most of a source's compile time is the Qt and standard
# headers it includes, so a batch costs about what two single sources cost.
# Names in a source's anonymous namespace must then be unique in the target
# (share them through a header of the folder); a source that must compile
# alone is marked SKIP_UNITY_BUILD_INCLUSION. Inside a batch the other
# sources are "headers" to gcc, so its warning about anonymous-namespace
# types in headers is off for the target; the header check keeps it on.
function(vlm_unity_build)
    foreach(target IN LISTS ARGN)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endforeach()
endfunction()

# Until a module's own sources exist it builds from one generated,
# empty translation unit, so that every deliverable is a real target.
function(_vlm_placeholder_source out_var name)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${name}_placeholder.cpp")
    if(NOT EXISTS "${file}")
        file(WRITE "${file}" "// ${name} has no sources yet.\nnamespace { [[maybe_unused]] const int kPlaceholder = 0; }\n")
    endif()
    set(${out_var} "${file}" PARENT_SCOPE)
endfunction()

# Shared libraries and plug-ins export only what their headers mark with the
# layer's export macro (KEEL_EXPORT, LOOMKIT_EXPORT, DATACOURT_EXPORT, ...);
# a plug-in's only exports are the Qt plug-in entry points.
function(_vlm_hidden_symbols name)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# vlm_shared_library(<name> [SOURCES ...]): a shared library in the program folder.
function(vlm_shared_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    if(NOT ARG_SOURCES)
        _vlm_placeholder_source(ARG_SOURCES ${name})
    endif()
    add_library(${name} SHARED ${ARG_SOURCES})
    _vlm_hidden_symbols(${name})
endfunction()

# vlm_plugin(<name> [SOURCES ...]): a Qt plug-in loaded from the program folder.
function(vlm_plugin name)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    if(NOT ARG_SOURCES)
        _vlm_placeholder_source(ARG_SOURCES ${name})
    endif()
    add_library(${name} MODULE ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "lib")
    _vlm_hidden_symbols(${name})
endfunction()

# vlm_skin_plugin(<name> [SOURCES ...]): a skin plug-in in <program folder>/skins.
function(vlm_skin_plugin name)
    vlm_plugin(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${VLM_SKIN_FOLDER}")
endfunction()

# vlm_test(<name> [QT_APP] [TIMEOUT <s>] SOURCES ... [LIBS ...]): one
# GoogleTest binary of a module. QT_APP runs the tests inside a QApplication.
# Tests run headless and each test case runs as its own ctest entry, labelled
# with the binary's name (ctest -L uss_tests), and fails after TIMEOUT
# seconds (120 unless the binary holds cases that wait long by design).
function(vlm_test name)
    if(NOT BUILD_TESTING)
        return()
    endif()
    cmake_parse_arguments(ARG "QT_APP" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VLM_TEST_FOLDER}")
    # Test sources include the same large headers (gtest, Qt Widgets, the
    # libraries under test): in batches they compile several times faster.
    vlm_unity_build(${name})
    if(ARG_QT_APP)
        target_link_libraries(${name} PRIVATE vlmqttestmain)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE GTest::gtest vlmtestports vlmtestwait ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
        VLM_PROGRAM_FOLDER="${VLM_PROGRAM_FOLDER}/"
        VLM_SOURCE_FOLDER="${CMAKE_SOURCE_DIR}/")
    # Listing the cases of a sanitized binary can take more than the default
    # 5 s on a loaded machine; the listing then fails the whole binary.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY "${VLM_TEST_FOLDER}"
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT} LABELS ${name})
endfunction()

# vlm_display_tests(<name>): the cases of the test binary <name> whose suite
# ends in DisplayTest also run as the ctest entry <name>.display (label
# display) on the display the environment names, one such entry at a time:
# ./check.sh display runs them under Xvfb with a plain window manager. Under
# the usual offscreen run they skip themselves (tools/testmain/DisplayTest.h).
# The target vlm_display_tests builds every binary registered so.
function(vlm_display_tests name)
    if(NOT BUILD_TESTING)
        return()
    endif()
    if(NOT TARGET vlm_display_tests)
        add_custom_target(vlm_display_tests)
    endif()
    add_dependencies(vlm_display_tests ${name})
    add_test(NAME ${name}.display COMMAND ${name} --gtest_filter=*DisplayTest.*
        WORKING_DIRECTORY "${VLM_TEST_FOLDER}")
    set_tests_properties(${name}.display PROPERTIES LABELS display RESOURCE_LOCK display TIMEOUT 300)
endfunction()

# vlm_fuzz_target(<name> SOURCES ... [LIBS ...] CORPUS <folder>): a fuzz
# target, whose sources define LLVMFuzzerTestOneInput, with its seed corpus.
# With VLM_LIBFUZZER it is a libFuzzer program (<name> <corpus copy>).
# Otherwise, with the tests, it runs once over every file it is given, and
# the ctest entry <name>.corpus (label <name>) runs it over the corpus: the
# bounded regression run that check.sh makes under the sanitizers.
function(vlm_fuzz_target name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(VLM_LIBFUZZER)
        add_executable(${name} ${ARG_SOURCES})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    elseif(BUILD_TESTING)
        add_executable(${name} ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE vlmfuzzreplay)
        add_test(NAME ${name}.corpus COMMAND ${name} "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS}")
        set_tests_properties(${name}.corpus PROPERTIES LABELS ${name} TIMEOUT 120)
    else()
        return()
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VLM_TEST_FOLDER}")
endfunction()

# vlm_translations(<resource target> <name> <prefix> <ts files>): compiles
# translation files of the current folder and embeds them under <prefix>
# (":<prefix>/<base>.qm") in the resource target, which may be defined in
# another folder.
function(vlm_translations resource_target name prefix)
    set(entries "")
    set(qm_files "")
    foreach(ts IN LISTS ARGN)
        get_filename_component(base "${ts}" NAME_WE)
        set(qm "${CMAKE_CURRENT_BINARY_DIR}/${base}.qm")
        add_custom_command(OUTPUT "${qm}"
            COMMAND Qt5::lrelease -silent "${CMAKE_CURRENT_SOURCE_DIR}/${ts}" -qm "${qm}"
            DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${ts}"
            VERBATIM)
        list(APPEND qm_files "${qm}")
        string(APPEND entries "<file alias=\"${base}.qm\">${qm}</file>")
    endforeach()
    set(qrc "${CMAKE_CURRENT_BINARY_DIR}/${name}_translations.qrc")
    file(WRITE "${qrc}" "<RCC><qresource prefix=\"${prefix}\">${entries}</qresource></RCC>\n")
    set(cpp "${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}_translations.cpp")
    add_custom_command(OUTPUT "${cpp}"
        COMMAND Qt5::rcc --name "${name}_translations" -o "${cpp}" "${qrc}"
        DEPENDS "${qrc}" ${qm_files}
        VERBATIM)
    # Every rcc output defines the same static names: never in a unity batch.
    # The rule lives in this folder; a target here runs it before the
    # resource target, which may be defined elsewhere, is compiled.
    add_custom_target(${name}_translations DEPENDS "${cpp}")
    add_dependencies(${resource_target} ${name}_translations)
    set_source_files_properties("${cpp}" TARGET_DIRECTORY ${resource_target}
        PROPERTIES SKIP_AUTOGEN ON GENERATED ON SKIP_UNITY_BUILD_INCLUSION ON)
    target_sources(${resource_target} PRIVATE "${cpp}")
endfunction()
