# cmake -DBUILD=<configured build tree> -P package-version.cmake: prints the version that the
# tree's configure gave the program and its packages.
if(NOT EXISTS "${BUILD}/CPackConfig.cmake")
  message(FATAL_ERROR "no configured build tree at '${BUILD}'")
endif()
include(${BUILD}/CPackConfig.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${CPACK_PACKAGE_VERSION}")
