# Checks of the layering, run at the end of every configure (so CI runs them
# too): a server-side library never reaches the widget toolkit, and no target
# takes an include folder from another target's folder (it links that target
# instead). docs/architecture.md explains the layers.

# Libraries that run server-side or below the GUI: none may reach Qt Widgets.
set(VLM_NON_GUI_LIBRARIES
    zpr Keel Faultcatch Fieldlink Fieldutil Rowkeeper Datacourt
    Uplinqrecords uplinqwire Uplinqcms Uplinqalarm Lanprobe
    UplinqstoreCore UplinqstoreServer UplinqstoreInfoPublish Uplinqstore
    UplinqgateObjects Uplinqgate termsimcore)
set(VLM_GUI_MODULES Qt5::Widgets Loomkit DatacourtWidgets pageframe ovixhub hostglue)

# _vlm_own_and_interface(<target> <property> <out>): the values of a property
# (LINK_LIBRARIES, INCLUDE_DIRECTORIES) for the target itself and for its users.
function(_vlm_own_and_interface target property out)
    get_target_property(type ${target} TYPE)
    set(values "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
        get_target_property(own ${target} ${property})
        if(own)
            list(APPEND values ${own})
        endif()
    endif()
    get_target_property(iface ${target} INTERFACE_${property})
    if(iface)
        list(APPEND values ${iface})
    endif()
    set(${out} "${values}" PARENT_SCOPE)
endfunction()

# _vlm_direct_links(<target> <out>): the targets <target> links, private or public.
function(_vlm_direct_links target out)
    _vlm_own_and_interface(${target} LINK_LIBRARIES links)
    set(result "")
    foreach(item IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(TARGET "${item}")
            list(APPEND result "${item}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# vlm_link_closure(<target> <out>): every target <target> reaches through links.
function(vlm_link_closure target out)
    set(seen "")
    set(todo ${target})
    while(todo)
        list(POP_FRONT todo current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(imported ${current} IMPORTED)
        if(imported)
            continue() # outside libraries: their own links are not ours to police
        endif()
        _vlm_direct_links(${current} next)
        list(APPEND todo ${next})
    endwhile()
    list(REMOVE_ITEM seen ${target})
    set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# _vlm_all_targets(<dir> <out>): the targets defined in <dir> and below.
function(_vlm_all_targets dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _vlm_all_targets("${sub}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(vlm_check_layers)
    set(faults "")
    foreach(lib IN LISTS VLM_NON_GUI_LIBRARIES)
        if(NOT TARGET ${lib})
            continue()
        endif()
        vlm_link_closure(${lib} reach)
        foreach(gui IN LISTS VLM_GUI_MODULES)
            if(gui IN_LIST reach)
                list(APPEND faults "${lib} reaches the GUI module ${gui}")
            endif()
        endforeach()
    endforeach()

    _vlm_all_targets("${CMAKE_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(home ${target} SOURCE_DIR)
        _vlm_own_and_interface(${target} INCLUDE_DIRECTORIES dirs)
        foreach(dir IN LISTS dirs)
            if(dir MATCHES "^\\$<")
                continue() # generator expressions name other targets' folders through their links
            endif()
            cmake_path(NORMAL_PATH dir)
            cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${dir}" in_tree)
            cmake_path(IS_PREFIX home "${dir}" at_home)
            if(in_tree AND NOT at_home)
                file(RELATIVE_PATH shown "${CMAKE_SOURCE_DIR}" "${dir}")
                list(APPEND faults "${target} takes the include folder ${shown} of another target")
            endif()
        endforeach()
    endforeach()

    if(faults)
        list(REMOVE_DUPLICATES faults)
        list(JOIN faults "\n  " text)
        message(FATAL_ERROR "Layering broken:\n  ${text}")
    endif()
    list(LENGTH targets count)
    message(STATUS "Layering checked: no non-GUI library reaches the GUI, ${count} targets keep to their own include folders")
endfunction()
