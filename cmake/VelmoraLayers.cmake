# Checks of the layering, run at the end of every configure (so CI runs them
# too): a server-side library never reaches the widget toolkit, a layer under
# platform/ or common/ never reaches a deliverable (but for the one named
# link below), and no target takes an include folder from another target's
# folder (it links that target instead). docs/architecture.md explains the
# layers.

# Libraries that run server-side or below the GUI: none may reach Qt Widgets.
set(VLM_NON_GUI_LIBRARIES
    zpr Keel Faultcatch Fieldlink Fieldutil Rowkeeper Datacourt DatacourtListeners
    DatacourtInternal LoomkitSingletons Uplinqrecords uplinqwire Uplinqcms Uplinqalarm Lanprobe
    UplinqstoreCore UplinqstoreServer UplinqstoreInfoPublish Uplinqstore
    UplinqgateObjects Uplinqgate termsimcore)
set(VLM_GUI_MODULES Qt5::Widgets Loomkit DatacourtWidgets pageframe ovixhub hostglue)

# Top-level folders that are deliverables: every target defined in them.
set(VLM_DELIVERABLE_FOLDERS
    Uplinqstore Uplinqgate Canvasmith Timeweave Fleetdeck Dispatchly Velmora Velmoskin Tapsuite)
# The links from a layer to a deliverable that the rule allows, as
# <layer target>><deliverable target>: only DatacourtListeners, which runs
# Uplinqstore's publish server for the terminals and uploads to its storage
# server. What is reached through such a link is not the layer's fault.
set(VLM_LAYER_DELIVERABLE_LINKS "DatacourtListeners>Uplinqstore")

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

# vlm_link_closure(<target> <out> [SKIP <from>><to> ...]): every target
# <target> reaches through links, not following the links named after SKIP.
function(vlm_link_closure target out)
    cmake_parse_arguments(ARG "" "" "SKIP" ${ARGN})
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
        foreach(item IN LISTS next)
            if(NOT "${current}>${item}" IN_LIST ARG_SKIP)
                list(APPEND todo ${item})
            endif()
        endforeach()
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

    # A layer reaches no deliverable. Test tooling (what links GoogleTest)
    # and the deliverables' own targets are not layers.
    set(deliverables "")
    set(layers "")
    foreach(target IN LISTS targets)
        get_target_property(home ${target} SOURCE_DIR)
        file(RELATIVE_PATH home "${CMAKE_SOURCE_DIR}" "${home}")
        string(REGEX REPLACE "/.*" "" top "${home}")
        if(top IN_LIST VLM_DELIVERABLE_FOLDERS)
            list(APPEND deliverables ${target})
        elseif(top STREQUAL "platform" OR top STREQUAL "common")
            list(APPEND layers ${target})
        endif()
    endforeach()
    set(allowed_links "")
    foreach(link IN LISTS VLM_LAYER_DELIVERABLE_LINKS)
        string(REPLACE ">" ";" ends "${link}")
        list(GET ends 0 from)
        list(GET ends 1 to)
        if(NOT from IN_LIST layers OR NOT to IN_LIST deliverables)
            list(APPEND faults "the allowed link ${link} is not from a layer to a deliverable")
        endif()
        list(APPEND allowed_links "${link}")
    endforeach()
    foreach(layer IN LISTS layers)
        get_target_property(type ${layer} TYPE)
        if(type STREQUAL "UTILITY")
            continue()
        endif()
        vlm_link_closure(${layer} reach SKIP ${allowed_links})
        if(GTest::gtest IN_LIST reach OR GTest::gtest_main IN_LIST reach)
            continue()
        endif()
        foreach(reached IN LISTS reach)
            if(reached IN_LIST deliverables)
                list(APPEND faults "${layer} reaches the deliverable ${reached}")
            endif()
        endforeach()
    endforeach()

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
    message(STATUS "Layering checked: no non-GUI library reaches the GUI, no layer reaches a deliverable "
                   "but through ${VLM_LAYER_DELIVERABLE_LINKS}, ${count} targets keep to their own include folders")
endfunction()
