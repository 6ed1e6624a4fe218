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

# vh_add_area(NAME DIR [BELOW...]) makes the static library of one area from the sources below DIR,
# linked to the areas below it. A link check program takes the whole archive, so any call from the
# area to an area above it (or to nothing) fails the build, not only the calls a test happens to use.
function(vh_add_area name dir)
  vh_glob_sources(sources ${dir})
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC vh_flags vh_deps ${ARGN})
  set(check ${CMAKE_BINARY_DIR}/area_link_check.cpp)
  if(NOT EXISTS ${check})
    file(WRITE ${check} "int main() { return 0; }\n")
  endif()
  add_executable(${name}_link_check ${check})
  target_link_libraries(${name}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>" ${ARGN})
endfunction()
