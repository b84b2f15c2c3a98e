# Reads cmake/linux-architectures.txt: DUOCHK_LINUX_ARCHES, the Debian architectures in its
# order, DUOCHK_GNU_TYPE_<arch>, each one's GNU type, and DUOCHK_DEBIAN_SINCE_<arch>, the
# first Debian release that can build it.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/linux-architectures.txt duochk_arch_lines
     REGEX "^[^#]")
set(DUOCHK_LINUX_ARCHES "")
foreach(line IN LISTS duochk_arch_lines)
  if(NOT line MATCHES "^([a-z0-9]+) +([a-z0-9_-]+) +([0-9]+)$")
    message(FATAL_ERROR "linux-architectures.txt: not an architecture, a GNU type and a "
                        "Debian release: ${line}")
  endif()
  list(APPEND DUOCHK_LINUX_ARCHES ${CMAKE_MATCH_1})
  set(DUOCHK_GNU_TYPE_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  set(DUOCHK_DEBIAN_SINCE_${CMAKE_MATCH_1} ${CMAKE_MATCH_3})
endforeach()
