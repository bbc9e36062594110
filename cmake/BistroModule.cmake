# bistro_module(<name> [DEPS targets...] [PRIVATE_DEPS targets...])
# Builds every .cpp of the calling folder into the static library bistro_<name> (alias bistro::<name>).
# Sources include headers by their path from the project root: #include "engine/core/World.h".
function(bistro_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    # A module that has only headers so far.
    add_library(bistro_${name} INTERFACE)
    add_library(bistro::${name} ALIAS bistro_${name})
    target_include_directories(bistro_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(bistro_${name} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(bistro_${name} STATIC ${_sources})
  add_library(bistro::${name} ALIAS bistro_${name})
  target_include_directories(bistro_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(bistro_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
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
