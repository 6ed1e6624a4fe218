# Run after a unity-built library is archived (see vh_unity in Targets.cmake): no batch may hold a
# static initialiser. ARCHIVE: the library; NM: the nm program.
execute_process(COMMAND ${NM} -A --defined-only ${ARCHIVE} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed ERROR_QUIET)
if(failed)
  message(FATAL_ERROR "nm could not read ${ARCHIVE}")
endif()
string(REGEX MATCHALL "[^\n]*unity_[0-9]+_cxx\\.cxx\\.o:[^\n]* _GLOBAL__sub_I_[^\n]*" found "${symbols}")
if(found)
  list(GET found 0 first)
  string(REGEX REPLACE ":[^:]*$" "" batch "${first}")
  message(FATAL_ERROR "${batch}: a file of this unity batch has a static initialiser; list the file in "
    "cmake/UnityAlone.cmake (VH_UNITY_ALONE_INITIALISERS) so that it is compiled alone")
endif()
