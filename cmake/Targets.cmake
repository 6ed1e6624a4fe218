# Sources are found by folder so that adding a file needs no build edit.
# vh_glob_sources(OUT dir...) collects *.cpp/*.c below each dir, leaving out main.cpp files.
function(vh_glob_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# vh_unity(TARGET) compiles a library's sources in batches of VH_UNITY (CMake's unity build): most of
# a file's compile time is parsing the headers it shares with its neighbours. Files listed in
# cmake/UnityAlone.cmake are compiled alone: those whose file-local names meet a neighbour's, and
# those with static initialisers. A program links an archive member only when it uses something of
# it, so a registering file in a batch would register in every program that uses a neighbour; the
# build fails when a batch has a static initialiser, naming the batch.
include(${CMAKE_SOURCE_DIR}/cmake/UnityAlone.cmake)
function(vh_unity target)
  if(NOT VH_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VH_UNITY})
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    if(relative IN_LIST VH_UNITY_ALONE)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  # Checked in the optimised build the list is kept for; at other levels a constant may be computed
  # by an initialiser, which registers nothing.
  if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT VH_SANITIZE)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DARCHIVE=$<TARGET_FILE:${target}> -DNM=${CMAKE_NM} -P ${CMAKE_SOURCE_DIR}/cmake/UnityCheck.cmake
      VERBATIM)
  endif()
endfunction()

# vh_add_area(NAME DIR [BELOW...]) makes the static library of one area from the sources below DIR,
# linked to the areas below it. A link check program takes the whole archive, so any call from the
# area to an area above it (or to nothing) fails the build, not only the calls a test happens to use.
function(vh_add_area name dir)
  vh_glob_sources(sources ${dir})
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC vh_flags vh_deps ${ARGN})
  vh_unity(${name})
  set(check ${CMAKE_BINARY_DIR}/area_link_check.cpp)
  if(NOT EXISTS ${check})
    file(WRITE ${check} "int main() { return 0; }\n")
  endif()
  add_executable(${name}_link_check ${check})
  target_link_libraries(${name}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>" ${ARGN})
endfunction()
