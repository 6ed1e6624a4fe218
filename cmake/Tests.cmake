include(GoogleTest)

# Tests never touch a display, a sound card or a real home: they get the offscreen video driver,
# the dummy audio driver and a scratch folder for every per-user path.
set(VH_TEST_SCRATCH ${CMAKE_BINARY_DIR}/test-scratch)
file(MAKE_DIRECTORY ${VH_TEST_SCRATCH}/data ${VH_TEST_SCRATCH}/config ${VH_TEST_SCRATCH}/cache
  ${VH_TEST_SCRATCH}/tmp)
set(VH_TEST_ENVIRONMENT
  "SDL_VIDEODRIVER=offscreen"
  "SDL_AUDIODRIVER=dummy"
  "XDG_DATA_HOME=${VH_TEST_SCRATCH}/data"
  "XDG_CONFIG_HOME=${VH_TEST_SCRATCH}/config"
  "XDG_CACHE_HOME=${VH_TEST_SCRATCH}/cache"
  "TMPDIR=${VH_TEST_SCRATCH}/tmp"
  "VH_TEST_SCRATCH=${VH_TEST_SCRATCH}")
if(VH_SANITIZE STREQUAL "address")
  list(APPEND VH_TEST_ENVIRONMENT "ASAN_OPTIONS=${VH_ASAN_OPTIONS}" "UBSAN_OPTIONS=${VH_UBSAN_OPTIONS}")
elseif(VH_SANITIZE STREQUAL "thread")
  list(APPEND VH_TEST_ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
endif()

# Test programs set their own environment in tests/support/main.cpp (discovered tests would get only
# the first entry of a list-valued ENVIRONMENT property), the sanitizers' options among it, so the
# programs a test starts run with them too; the list above is for the other entries (fuzz replays).
#
# A program named in VH_SUITE_PROCESS_<program> runs each test suite in one process (long and soak
# tests each in their own, and those named in VH_ALONE_TESTS_<program>), so its tests share what it
# keeps between them.
#
# Long runs are left to `make test-long` (label "long") and `make soak` (label "soak"): the caller
# names them per program as gtest filters in VH_LONG_TESTS_<program> and VH_SOAK_TESTS_<program>
# ("A.B:C.*"); every other test gets the program's label (none: `make test`).
function(vh_add_test_program name label)
  add_executable(${name} ${ARGN} ${CMAKE_SOURCE_DIR}/tests/support/main.cpp)
  target_link_libraries(${name} PRIVATE vh_test_support)
  # Each test file's body is in a namespace of its own, VH_UNITY_ID, so a program's test files can be
  # compiled in batches (each batch parses the test framework's headers once) without their helpers'
  # names meeting (scripts/wrap-test-files adds the namespace). Other files of the program (shared
  # fixtures, a test file without the namespace) are compiled alone.
  if(VH_TEST_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VH_TEST_UNITY}
      UNITY_BUILD_UNIQUE_ID VH_UNITY_ID)
    foreach(source IN LISTS ARGN)
      set(wrapped OFF)
      if(source MATCHES "_test\\.cpp$")
        file(STRINGS ${source} opening REGEX "^namespace VH_UNITY_ID {" LIMIT_COUNT 1)
        if(opening)
          set(wrapped ON)
        endif()
      endif()
      if(NOT wrapped)
        set_source_files_properties(${source} TARGET_DIRECTORY ${name} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
    # Test classes of a file included into a batch use its own namespace, as they would alone.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  else()
    target_compile_definitions(${name} PRIVATE VH_UNITY_ID=vh_test_file)
  endif()
  # Test files run little code of their own (what they test is optimised in the libraries), and
  # unoptimised they compile in well under half the time.
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # GCC 12 at -O1 with the sanitizers warns falsely inside libstdc++'s regex.
  if(VH_SANITIZE)
    target_compile_options(${name} PRIVATE -Wno-maybe-uninitialized)
  endif()
  target_compile_definitions(${name} PRIVATE VH_TEST_SCRATCH_DIR="${VH_TEST_SCRATCH}"
    VH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VH_ASAN_OPTIONS="${VH_ASAN_OPTIONS}" VH_UBSAN_OPTIONS="${VH_UBSAN_OPTIONS}")
  if(VH_SUITE_PROCESS_${name})
    # One process per test suite: its tests share what the program keeps between them.
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    file(GENERATE OUTPUT ${script} CONTENT "set(VH_PROGRAM \"$<TARGET_FILE:${name}>\")
set(VH_WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
set(VH_LONG \"${VH_LONG_TESTS_${name}}\")
set(VH_SOAK \"${VH_SOAK_TESTS_${name}}\")
set(VH_ALONE \"${VH_ALONE_TESTS_${name}}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/SuiteTests.cmake\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
    return()
  endif()
  set(aside "")
  foreach(kind long soak)
    string(TOUPPER ${kind} upper)
    set(filter "${VH_${upper}_TESTS_${name}}")
    if(filter)
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "${filter}"
        PROPERTIES LABELS ${kind})
      string(APPEND aside ":${filter}")
    endif()
  endforeach()
  set(filter_args)
  if(aside)
    string(SUBSTRING "${aside}" 1 -1 aside)
    set(filter_args TEST_FILTER "-${aside}")
  endif()
  if(label)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter_args} PROPERTIES LABELS ${label})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter_args})
  endif()
endfunction()

# A fuzz target <name>_fuzz.cpp defines LLVMFuzzerTestOneInput. In every build it is also a test that
# replays its seeds: the folder <name>_corpus beside it, and the paths (relative to the repository
# root, one a line) in <name>.seeds when that file exists. With VH_FUZZ (clang) it is a libFuzzer
# program that `make fuzz` runs.
function(vh_add_fuzz_target source libs)
  get_filename_component(stem ${source} NAME_WE)
  get_filename_component(dir ${source} DIRECTORY)
  string(REGEX REPLACE "_fuzz$" "" base ${stem})
  set(target fuzz_${base})
  set(seeds)
  if(IS_DIRECTORY ${dir}/${base}_corpus)
    list(APPEND seeds ${dir}/${base}_corpus)
  endif()
  if(EXISTS ${dir}/${base}.seeds)
    file(STRINGS ${dir}/${base}.seeds lines)
    foreach(line IN LISTS lines)
      if(line AND NOT line MATCHES "^#")
        list(APPEND seeds ${CMAKE_SOURCE_DIR}/${line})
      endif()
    endforeach()
  endif()
  # The set-up before the first input is the same for every target: compiled once.
  if(NOT TARGET vh_fuzz_setup)
    add_library(vh_fuzz_setup OBJECT ${CMAKE_SOURCE_DIR}/tests/support/fuzz/fuzz_setup.cpp)
  endif()
  if(VH_FUZZ)
    add_executable(${target} ${source} $<TARGET_OBJECTS:vh_fuzz_setup>)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${target} PRIVATE ${libs})
    string(JOIN "," seed_text ${seeds})
    set_property(GLOBAL APPEND PROPERTY VH_FUZZ_TARGETS "${target}|${seed_text}")
  else()
    # The replaying main is the same for every target: compiled once.
    if(NOT TARGET vh_fuzz_replay)
      add_library(vh_fuzz_replay OBJECT ${CMAKE_SOURCE_DIR}/tests/support/fuzz/replay_main.cpp)
    endif()
    add_executable(${target} ${source} $<TARGET_OBJECTS:vh_fuzz_replay> $<TARGET_OBJECTS:vh_fuzz_setup>)
    target_link_libraries(${target} PRIVATE ${libs})
    target_compile_definitions(${target} PRIVATE VH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_test(NAME ${target} COMMAND ${target} ${seeds})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${VH_TEST_ENVIRONMENT}" LABELS fuzz)
  endif()
endfunction()
