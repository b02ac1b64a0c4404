# vlm_header_check: one translation unit per public header (every *.h under
# a library's own include/ folder), compiled on its own (no unity batch), so
# a header that only compiles thanks to what an earlier include brought in is
# caught. Not part of "all"; check.sh builds it:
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

# Each include folder is checked once, against the library that publishes it
# (its INTERFACE_INCLUDE_DIRECTORIES) and nothing else, so a header that
# needs what only another library brings fails. Where an object library and
# the shared library made of its objects publish one folder (Uplinqgate,
# Uplinqstore), both are its library.
function(vlm_add_header_check)
    add_custom_target(vlm_header_check)
    _vlm_collect_targets("${CMAKE_SOURCE_DIR}" targets)
    set(checked_folders "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "LIBRARY$")
            continue()
        endif()
        get_target_property(own_folder ${target} SOURCE_DIR)
        get_target_property(folders ${target} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(folder IN LISTS folders)
            # Only a folder of the library's own: not generator expressions,
            # not the outside libraries, not a source root.
            if(folder MATCHES "\\$<" OR NOT folder STREQUAL "${own_folder}/include")
                continue()
            endif()
            if(folder IN_LIST checked_folders)
                continue()
            endif()
            list(APPEND checked_folders "${folder}")
            set(owners "")
            foreach(other IN LISTS targets)
                get_target_property(other_type ${other} TYPE)
                if(NOT other_type MATCHES "LIBRARY$")
                    continue()
                endif()
                get_target_property(other_folders ${other} INTERFACE_INCLUDE_DIRECTORIES)
                if(folder IN_LIST other_folders)
                    list(APPEND owners ${other})
                endif()
            endforeach()
            file(GLOB_RECURSE headers RELATIVE "${folder}" CONFIGURE_DEPENDS "${folder}/*.h")
            set(sources "")
            foreach(header IN LISTS headers)
                string(MAKE_C_IDENTIFIER "${header}" name)
                set(tu "${CMAKE_BINARY_DIR}/header_check/${target}/${name}.cpp")
                file(CONFIGURE OUTPUT "${tu}" CONTENT "#include <${header}>\n")
                list(APPEND sources "${tu}")
            endforeach()
            if(NOT sources)
                continue()
            endif()
            add_library(${target}_header_check OBJECT EXCLUDE_FROM_ALL ${sources})
            target_link_libraries(${target}_header_check PRIVATE ${owners})
            set_target_properties(${target}_header_check PROPERTIES
                AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF)
            add_dependencies(vlm_header_check ${target}_header_check)
        endforeach()
    endforeach()
endfunction()
