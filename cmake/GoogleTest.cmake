# GoogleTest: the installed 64-bit libraries where they fit the target, otherwise
# built from the system's source tree (the 32-bit builds).
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND NOT VERDANE_GTEST_FROM_SOURCE)
  find_package(GTest REQUIRED)
else()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  block()
    # Its warnings are not ours to make errors of.
    set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  endblock()
endif()
include(GoogleTest)

# A 32-bit test binary on a kernel that cannot run one directly runs under user-mode emulation.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  try_run(run_result compile_result
    SOURCE_FROM_CONTENT probe.cpp "int main() { return 0; }"
    COMPILE_OUTPUT_VARIABLE compile_output)
  if(NOT run_result EQUAL 0)
    find_program(QEMU_I386 qemu-i386 REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_I386})
    message(STATUS "32-bit tests run under ${QEMU_I386}")
  endif()
endif()
