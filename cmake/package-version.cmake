# cmake -DBUILD=<configured build tree> -P package-version.cmake: prints the version that the
# tree's configure gave the program and its packages.
if(NOT EXISTS "${BUILD}/CMakeCache.txt")
  message(FATAL_ERROR "no configured build tree at '${BUILD}'")
endif()
load_cache(${BUILD} READ_WITH_PREFIX "" DUOCHK_VERSION)
if(NOT DUOCHK_VERSION)
  message(FATAL_ERROR "${BUILD} holds no DUOCHK_VERSION: configure it again")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${DUOCHK_VERSION}")
