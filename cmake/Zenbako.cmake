# How a library of the program is compiled: position-independent (the
# program exports its symbols to libKanapad.so) and as a unity build: the
# library's files are compiled a group at a time in one translation unit, so
# the Qt headers every file includes are parsed, and their inline functions
# compiled, once a group instead of once a file. Two files that define the
# same file-local name (a constant or a helper in an anonymous namespace) go
# into different groups, and a file with a using-directive at file scope is
# compiled alone (cmake/unity_groups.py); a clash it does not see stops the
# build with a redefinition or an ambiguous name: rename one of the two.
#
# The groups are made from the files' contents, so every grouped file is a
# dependency of the configuration: a build after an edit runs CMake again
# first, which groups the edited file's target anew (zenbako_unity_groups_of).
set(ZENBAKO_UNITY_BATCH 16 CACHE STRING "source files of a library compiled together in one translation unit")
# The interpreter alone: FindPython would run it several times at every
# configuration to learn its version, and CMake runs here after each edit.
# Debian's python3 before one found on PATH, which may be a version
# manager's shim that costs more than a second of CPU at each start.
find_program(ZENBAKO_PYTHON NAMES python3 HINTS /usr/bin REQUIRED)

# The groups of FILES as cmake/unity_groups.py prints them (OPTIONS go
# before the files), one line a file, into out_var as a list. CMake runs
# after every edit of a grouped file: the groups are kept in the build
# folder under the contents of the files and of the script, and the script
# runs only for a target whose files changed: CMake's run after an edit
# costs about 2 s of CPU, and grouping every target would add 2 to 3 s with
# Debian's python3.
function(zenbako_unity_groups_of out_var name)
    cmake_parse_arguments(ARG "" "" "OPTIONS;FILES" ${ARGN})
    set(script ${PROJECT_SOURCE_DIR}/cmake/unity_groups.py)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script} ${ARG_FILES})
    file(SHA1 ${script} key)
    string(APPEND key " ${ARG_OPTIONS}")
    foreach(file IN LISTS ARG_FILES)
        file(SHA1 ${file} sum)
        string(APPEND key "\n${file} ${sum}")
    endforeach()
    string(SHA1 key "${key}")
    set(kept ${CMAKE_BINARY_DIR}/CMakeFiles/zenbako_unity_groups/${name})
    set(groups)
    set(kept_key)
    if(EXISTS ${kept})
        file(STRINGS ${kept} lines)
        list(POP_FRONT lines kept_key)
        if(kept_key STREQUAL key)
            set(groups ${lines})
        endif()
    endif()
    if(NOT kept_key STREQUAL key)
        execute_process(COMMAND ${ZENBAKO_PYTHON} ${script} ${ARG_OPTIONS} ${ARG_FILES}
            OUTPUT_VARIABLE output RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "${name}: cmake/unity_groups.py failed")
        endif()
        file(WRITE ${kept} "${key}\n${output}")
        string(STRIP "${output}" output)
        string(REPLACE "\n" ";" groups "${output}")
    endif()
    set(${out_var} ${groups} PARENT_SCOPE)
endfunction()

function(zenbako_library_build target)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    zenbako_unity_build(${target})
endfunction()

# A unity build of the target, grouped once the folder has added all of its
# files (the deferred call's arguments are read when it runs: the name goes
# in now).
function(zenbako_unity_build target)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL zenbako_unity_groups [[${target}]])")
endfunction()

function(zenbako_unity_groups target)
    get_target_property(sources ${target} SOURCES)
    set(files)
    foreach(s ${sources})
        if(s MATCHES "\\.cpp$")
            if(NOT IS_ABSOLUTE ${s})
                set(s ${CMAKE_CURRENT_SOURCE_DIR}/${s})
            endif()
            list(APPEND files ${s})
        endif()
    endforeach()
    list(LENGTH files count)
    if(count LESS 2)
        return()
    endif()
    zenbako_unity_groups_of(groups ${target} OPTIONS ${ZENBAKO_UNITY_BATCH} FILES ${files})
    foreach(file ${files})
        list(POP_FRONT groups group)
        if(NOT group STREQUAL "-")
            set_source_files_properties(${file} PROPERTIES UNITY_GROUP ${target}_${group})
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # In a unity file each source is an included file, so GCC takes its
    # classes for a header's and warns of each that holds a type of the
    # file's anonymous namespace: a group never shares such a class across
    # files (unity_groups.py keeps files defining the same file-local name
    # apart).
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# A library or program without Qt Widgets. Linking only Core, Gui and Sql
# leaves out the Widgets include folder, but Qt's own include folder (every
# module under it) is still searched, so <QtWidgets/QMessageBox> would be
# found there. The guard folder cmake/widget-free, searched first, holds the
# one header every Widgets (and PrintSupport) header includes, as an
# #error: any widget header then stops the build. PRIVATE: the libraries
# with screens that link a core library are not affected.
function(zenbako_widget_free target)
    target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/widget-free)
endfunction()

# The files of this folder's core list, given as base names ("Report" takes
# Report.cpp and Report.h), into out_var; a name without a file stops the
# configuration.
function(zenbako_core_sources out_var library)
    set(found_sources)
    foreach(n ${ARGN})
        set(found FALSE)
        foreach(ext cpp h)
            if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${n}.${ext})
                list(APPEND found_sources ${CMAKE_CURRENT_SOURCE_DIR}/${n}.${ext})
                set(found TRUE)
            endif()
        endforeach()
        if(NOT found)
            message(FATAL_ERROR "${library}: no file ${n}.cpp or ${n}.h for the core list")
        endif()
    endforeach()
    set(${out_var} ${found_sources} PARENT_SCOPE)
endfunction()

# A library of the ground floor (base/, db/, ui/, report/) from every file of
# its folder. WIDGET_FREE: the whole library is built without Qt Widgets.
# CORE names the files that need no widget (as for zenbako_folder_library):
# they make <name>_core, widget-free and linking CORE_LINKS, which <name>
# links besides LINKS. LINKS may hold PRIVATE and a private part after it.
function(zenbako_ground_library name)
    cmake_parse_arguments(ARG "WIDGET_FREE" "" "CORE;CORE_LINKS;LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(links ${ARG_LINKS})
    if(ARG_CORE)
        zenbako_core_sources(core_sources ${name}_core ${ARG_CORE})
        list(REMOVE_ITEM sources ${core_sources})
        add_library(${name}_core STATIC ${core_sources})
        target_include_directories(${name}_core PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name}_core PUBLIC ${ARG_CORE_LINKS})
        target_compile_options(${name}_core PRIVATE -Wall -Wextra)
        zenbako_widget_free(${name}_core)
        zenbako_library_build(${name}_core)
        list(PREPEND links ${name}_core)
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${links})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    if(ARG_WIDGET_FREE)
        zenbako_widget_free(${name})
    endif()
    zenbako_library_build(${name})
endfunction()

# One static library per source folder. Every .cpp/.h directly in the folder
# belongs to it, so adding a file needs no edit here.
#
# CORE names the folder's files that need no widget (the domain code:
# builders, SQL, computations), given as base names ("OrderBuilders" takes
# OrderBuilders.cpp and OrderBuilders.h). They go into a second library,
# <name>_core, built without Qt Widgets (Core, Gui, Sql only) and linking
# only the core libraries of the folders it depends on (the ground floor's
# widget-free libraries: report_core, ui_core, db and base; rules as it is): a core file that includes a widget header
# (zenbako_widget_free), or a header of the folder's screens, fails to
# compile. The folder library links its core library, so `<name>` stays the
# one name the other folders link.
# A new widget-free file goes into the core list.
function(zenbako_folder_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;CORE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    set(core_target)
    if(ARG_CORE)
        zenbako_core_sources(core_sources ${name} ${ARG_CORE})
        list(REMOVE_ITEM sources ${core_sources})
        set(core_depends)
        foreach(d ${ARG_DEPENDS})
            if(TARGET ${d}_core)
                list(APPEND core_depends ${d}_core)
            elseif(d STREQUAL "rules")
                list(APPEND core_depends rules)
            endif()
        endforeach()
        set(core_target ${name}_core)
        add_library(${core_target} STATIC ${core_sources})
        target_include_directories(${core_target} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${core_target} PUBLIC ${core_depends} report_core ui_core Qt6::Core Qt6::Gui Qt6::Sql)
        target_compile_options(${core_target} PRIVATE -Wall -Wextra)
        zenbako_widget_free(${core_target})
        zenbako_library_build(${core_target})
    endif()
    if(NOT sources)
        # A folder whose screens are not written yet still gives a library.
        set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${empty} "// no sources yet\n")
        set(sources ${empty})
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${core_target} ${ARG_DEPENDS}
        Qt6::Widgets Qt6::Sql Qt6::PrintSupport)
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    zenbako_library_build(${name})
endfunction()
