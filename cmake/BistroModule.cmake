# The module table, docs/modules.md, is the one list of engine modules: every row names a module (a backend is
# `module/backend`), what it may include (so what it links), and the function that registers it. Read here into
#   BISTRO_MODULES                  the modules whose folder has a CMakeLists.txt, in table order (render/gl, ...)
#   BISTRO_MODULE_DEPS_<id>         the bistro:: targets a module links (<id>: the name with / as _, render_gl)
#   BISTRO_MODULE_REGISTER_<id>     its registration function, if any
#   BISTRO_GAME_DEPS                what the game links (every module)
set(BISTRO_MODULE_TABLE ${PROJECT_SOURCE_DIR}/docs/modules.md)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BISTRO_MODULE_TABLE})

file(STRINGS ${BISTRO_MODULE_TABLE} _bistro_rows REGEX "^\\| `")
set(BISTRO_MODULES "")
set(BISTRO_MODULE_IDS "")
set(_bistro_every "")
foreach(_row IN LISTS _bistro_rows)
  if(NOT _row MATCHES "^\\| `([a-z_/]+)` \\|([^|]*)\\|([^|]*)\\|")
    message(FATAL_ERROR "docs/modules.md: cannot read the row: ${_row}")
  endif()
  set(_name ${CMAKE_MATCH_1})
  set(_may ${CMAKE_MATCH_2})
  set(_registered ${CMAKE_MATCH_3})
  string(REPLACE "/" "_" _id ${_name})
  list(APPEND BISTRO_MODULE_IDS ${_id})
  string(REGEX MATCHALL "`[a-z_/]+`" _names "${_may}")
  set(_deps "")
  foreach(_dep IN LISTS _names)
    string(REGEX REPLACE "[`]" "" _dep ${_dep})
    string(REPLACE "/" "_" _dep ${_dep})
    list(APPEND _deps bistro::${_dep})
  endforeach()
  if(_may MATCHES "every module")
    list(APPEND _bistro_every ${_id})
  endif()
  set(BISTRO_MODULE_DEPS_${_id} ${_deps})
  if(_registered MATCHES "`(Register[A-Za-z]+)`")
    set(BISTRO_MODULE_REGISTER_${_id} ${CMAKE_MATCH_1})
  endif()
  if(EXISTS ${PROJECT_SOURCE_DIR}/engine/${_name}/CMakeLists.txt)
    list(APPEND BISTRO_MODULES ${_name})
  endif()
endforeach()

# "every module": the modules proper, neither backends nor app.
set(_bistro_plain "")
foreach(_name IN LISTS BISTRO_MODULES)
  if(NOT _name MATCHES "/" AND NOT _name STREQUAL "app")
    list(APPEND _bistro_plain bistro::${_name})
  endif()
endforeach()
foreach(_id IN LISTS _bistro_every)
  list(APPEND BISTRO_MODULE_DEPS_${_id} ${_bistro_plain})
endforeach()
set(BISTRO_GAME_DEPS ${BISTRO_MODULE_DEPS_game})

# bistro_module(<id> [DEPS targets...] [PRIVATE_DEPS targets...])
# Builds every .cpp of the calling folder into the static library bistro_<id> (alias bistro::<id>), linked to the
# modules its row of docs/modules.md names. DEPS adds third-party libraries the module's headers expose; a bistro::
# target there must be one the row allows. Sources include headers by their path from the project root:
# #include "engine/core/World.h"; scripts/check-includes holds every include to the table.
function(bistro_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT name IN_LIST BISTRO_MODULE_IDS)
    message(FATAL_ERROR "module ${name} has no row in docs/modules.md")
  endif()
  set(_deps ${BISTRO_MODULE_DEPS_${name}})
  foreach(_dep IN LISTS M_DEPS M_PRIVATE_DEPS)
    if(_dep MATCHES "^bistro::" AND NOT _dep IN_LIST _deps)
      message(FATAL_ERROR "module ${name} links ${_dep}, which its row of docs/modules.md does not allow")
    endif()
  endforeach()
  list(APPEND _deps ${M_DEPS})
  list(REMOVE_DUPLICATES _deps)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    # A module that has only headers so far.
    add_library(bistro_${name} INTERFACE)
    add_library(bistro::${name} ALIAS bistro_${name})
    target_include_directories(bistro_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(bistro_${name} INTERFACE ${_deps})
    return()
  endif()
  add_library(bistro_${name} STATIC ${_sources})
  add_library(bistro::${name} ALIAS bistro_${name})
  target_include_directories(bistro_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(bistro_${name} PUBLIC ${_deps} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# bistro_write_module_registration(<file>): a header whose bistro::RegisterListedModules() calls every registration
# function of the table, in table order, for the modules that are present.
function(bistro_write_module_registration file)
  set(_includes "")
  set(_calls "")
  foreach(_name IN LISTS BISTRO_MODULES)
    string(REPLACE "/" "_" _id ${_name})
    set(_function ${BISTRO_MODULE_REGISTER_${_id}})
    if(_function)
      string(REGEX REPLACE "^Register" "" _header ${_function})
      string(APPEND _includes "#include \"engine/${_name}/${_header}.h\"\n")
      string(APPEND _calls "    ${_function}();\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${file} @ONLY CONTENT "// Written by CMake from docs/modules.md; edit the table, not this file.
#pragma once

@_includes@
namespace bistro {

inline void RegisterListedModules() {
@_calls@}

} // namespace bistro
")
endfunction()

# bistro_test(<name> LIBS targets... [LABELS labels...]): one test program from every .cpp of the calling folder; its
# tests carry the labels (ctest -L / -LE select by them).
function(bistro_test name)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  set(_labels "")
  if(T_LABELS)
    set(_labels LABELS "${T_LABELS}")
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} bistro::testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # The source tree is compiled in (test fixtures and reference images live there); the program under test comes
  # through the environment. The discovery script splits a list value into words, so ENVIRONMENT holds one entry.
  target_compile_definitions(${name} PRIVATE BISTRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 30
                       PROPERTIES ${_labels} ENVIRONMENT "BISTRO_BINARY=$<TARGET_FILE:bistro>")
endfunction()
