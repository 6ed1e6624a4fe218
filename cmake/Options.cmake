# Compiler flags for our own targets (dependencies from Debian are untouched).
add_library(vh_flags INTERFACE)
target_compile_options(vh_flags INTERFACE -Wall -Wextra)
# clang warns of `struct X;` against `class X` under -Wall; GCC only when asked, so the GCC build
# catches what would break the clang (fuzz) build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(vh_flags INTERFACE -Wmismatched-tags)
endif()
if(VH_WERROR)
  target_compile_options(vh_flags INTERFACE -Werror)
endif()
target_include_directories(vh_flags INTERFACE ${CMAKE_SOURCE_DIR})

if(VH_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(VH_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT VH_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VH_SANITIZE must be empty, address or thread")
endif()

# The options of every sanitized program the build and the tests run: no leak check at exit, since
# the GL driver, SDL, the font and drawing libraries and the Vorbis encoder keep blocks to the end
# of the process; a report stops the program (tests/support/main.cpp hands them to the programs a
# test starts).
set(VH_ASAN_OPTIONS "detect_leaks=0:abort_on_error=1")
set(VH_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1")

# Build-time tools (the code table, the data file, generated sources) run under the sanitizer too;
# the race detector is told which Debian libraries, not built for it, to leave out (tools/tsan.supp).
set(VH_TOOL_ENV "")
if(VH_SANITIZE STREQUAL "address")
  set(VH_TOOL_ENV ${CMAKE_COMMAND} -E env ASAN_OPTIONS=${VH_ASAN_OPTIONS})
elseif(VH_SANITIZE STREQUAL "thread")
  set(VH_TOOL_ENV ${CMAKE_COMMAND} -E env TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/tsan.supp)
endif()

# Fuzz builds instrument our own code for coverage so libFuzzer can steer its inputs.
if(VH_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

