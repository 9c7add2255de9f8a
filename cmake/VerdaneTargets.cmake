# Whether this build targets a 64-bit platform (the stand-in host's solver and its tests).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VERDANE_64_BIT ON)
else()
  set(VERDANE_64_BIT OFF)
endif()

# Settings shared by every target of our own code.
function(verdane_defaults target)
  # Warnings are errors where CMAKE_COMPILE_WARNING_AS_ERROR says so (every preset).
  target_compile_options(${target} PRIVATE -Wall -Wextra
    # Reports name their source file relative to the source tree.
    -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
  if(WIN32)
    # The runtime's reports name their module as a Windows path, as a Windows host reads it.
    target_compile_options(${target} PRIVATE
      "-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/runtime/zvqe/source/=runtime\\zvqe\\source\\")
    # The C++ runtime and the compiler's support library linked in: the library and the
    # programs load nothing beyond the system's own libraries.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()
