# Settings shared by every target of our own code.
function(verdane_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    # Reports name their source file relative to the source tree.
    -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
  target_compile_definitions(${target} PUBLIC
    VERDANE_EARLIER_REVISION=$<BOOL:${VERDANE_EARLIER_REVISION}>)
endfunction()
