# One target that carries every compiler flag of the project. Every target
# links it (see plexor_link_build_options at the end of the top CMakeLists),
# so a new target cannot slip past the warnings.
add_library(plexor_build_options INTERFACE)
target_compile_options(plexor_build_options INTERFACE
  -Wall -Wextra -Wpedantic -Woverloaded-virtual -Wnon-virtual-dtor)
target_compile_definitions(plexor_build_options INTERFACE _GLIBCXX_ASSERTIONS)

option(PLEXOR_WERROR "Treat compiler warnings as errors" OFF)
if(PLEXOR_WERROR)
  target_compile_options(plexor_build_options INTERFACE -Werror)
endif()

# Debian's hardening (what dpkg-buildflags gives with hardening=+all):
# fortified library calls, stack protector, position-independent programs,
# read-only relocations bound at start. Left out under the sanitizers and
# the fuzzer, which bring their own instrumentation.
option(PLEXOR_HARDEN "Build with Debian's hardening flags" ON)

option(PLEXOR_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(PLEXOR_SANITIZE)
  target_compile_options(plexor_build_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(plexor_build_options INTERFACE -fsanitize=address,undefined)
endif()

option(PLEXOR_FUZZ "Build the fuzz targets (needs clang and libFuzzer)" OFF)
if(PLEXOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PLEXOR_FUZZ needs clang: configure with the fuzz preset")
  endif()
  # Every library is instrumented for coverage; the fuzz targets add the
  # fuzzer's own main.
  target_compile_options(plexor_build_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(plexor_build_options INTERFACE -fsanitize=address,undefined)
endif()

if(PLEXOR_HARDEN AND NOT PLEXOR_SANITIZE AND NOT PLEXOR_FUZZ)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  target_compile_options(plexor_build_options INTERFACE
    -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
  target_link_options(plexor_build_options INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()

# Links plexor_build_options into every compiled target below DIR.
function(plexor_link_build_options dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE plexor_build_options)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    plexor_link_build_options(${subdir})
  endforeach()
endfunction()
