# Every library comes from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(GTest REQUIRED)
if(CURBSIDE_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# Bullet's own CMake config names a library Debian does not ship; pkg-config works.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Desktop notifications (LocalNotifications).
pkg_check_modules(LIBNOTIFY REQUIRED IMPORTED_TARGET libnotify)

# The transfer library, the sound mixer and the notifications are opened while the
# game runs (platform/core/SharedLibrary.h), not linked: their headers only.
foreach(lib SDL2_MIXER LIBNOTIFY)
  string(TOLOWER ${lib}_headers target)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${${lib}_INCLUDE_DIRS})
  target_compile_options(${target} INTERFACE ${${lib}_CFLAGS_OTHER})
endforeach()
add_library(curl_headers INTERFACE)
target_include_directories(curl_headers SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})

find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
add_library(tweeny INTERFACE)
target_include_directories(tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})
