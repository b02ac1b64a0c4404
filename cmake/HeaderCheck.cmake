# vlm_header_check: one translation unit per public header (every *.h under
# a library's own include/ folder), compiled without precompiled headers, so
# a header that only compiles thanks to what a precompiled header or an
# earlier include brought in is caught. Not part of "all"; check.sh builds it:
#   cmake --build build --target vlm_header_check

function(_vlm_collect_targets dir out_var)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        _vlm_collect_targets("${subdir}" sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

function(vlm_add_header_check)
    add_custom_target(vlm_header_check)
    _vlm_collect_targets("${CMAKE_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "LIBRARY$")
            continue()
        endif()
        get_target_property(folders ${target} INTERFACE_INCLUDE_DIRECTORIES)
        set(sources "")
        foreach(folder IN LISTS folders)
            # Only a folder of the library's own: not generator expressions,
            # not the outside libraries, not a source root.
            if(folder MATCHES "\\$<" OR NOT folder MATCHES "^${CMAKE_SOURCE_DIR}/.*/include$")
                continue()
            endif()
            get_target_property(own_folder ${target} SOURCE_DIR)
            if(NOT folder STREQUAL "${own_folder}/include")
                continue()
            endif()
            file(GLOB_RECURSE headers RELATIVE "${folder}" CONFIGURE_DEPENDS "${folder}/*.h")
            foreach(header IN LISTS headers)
                string(MAKE_C_IDENTIFIER "${header}" name)
                set(tu "${CMAKE_BINARY_DIR}/header_check/${target}/${name}.cpp")
                file(CONFIGURE OUTPUT "${tu}" CONTENT "#include <${header}>\n")
                list(APPEND sources "${tu}")
            endforeach()
        endforeach()
        if(NOT sources)
            continue()
        endif()
        add_library(${target}_header_check OBJECT EXCLUDE_FROM_ALL ${sources})
        target_link_libraries(${target}_header_check PRIVATE ${target})
        set_target_properties(${target}_header_check PROPERTIES
            AUTOMOC OFF AUTOUIC OFF AUTORCC OFF DISABLE_PRECOMPILE_HEADERS ON)
        add_dependencies(vlm_header_check ${target}_header_check)
    endforeach()
endfunction()
