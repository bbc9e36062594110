# Every third-party package, found the way its Debian package supports.
find_package(PkgConfig REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
if(BISTRO_TESTS)
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
endif()
if(BISTRO_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
# Physics: Bullet's own CMake config is broken on Debian; its pkg-config file works.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET GLOBAL bullet)
# The windowed backends (only the backend folders and the app link these).
find_package(SDL2 CONFIG REQUIRED)
# SDL_mixer is loaded by the sound device when it opens (a headless run never maps it or its many dependencies):
# the program takes only its headers. Tests may still link the library itself.
find_package(SDL2_mixer CONFIG REQUIRED)
add_library(SDL2_mixer_headers INTERFACE)
add_library(SDL2_mixer::headers ALIAS SDL2_mixer_headers)
target_include_directories(SDL2_mixer_headers INTERFACE
                           $<TARGET_PROPERTY:SDL2_mixer::SDL2_mixer,INTERFACE_INCLUDE_DIRECTORIES>)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET GLOBAL epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET GLOBAL stb)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET GLOBAL imgui)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
# Navigation: Recast, Detour and DetourCrowd ship neither a CMake config nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(_lib Recast Detour DetourCrowd)
  find_library(RECAST_${_lib}_LIBRARY NAMES ${_lib} REQUIRED)
  add_library(Recast::${_lib} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(Recast::${_lib} PROPERTIES
    IMPORTED_LOCATION "${RECAST_${_lib}_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
endforeach()
set_property(TARGET Recast::DetourCrowd APPEND PROPERTY INTERFACE_LINK_LIBRARIES Recast::Detour)
