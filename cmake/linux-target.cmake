# The Linux target's names, from the compiler: DUOCHK_MULTIARCH, Debian's multiarch tuple for
# it (x86_64-linux-gnu, arm-linux-gnueabihf), and DUOCHK_DEB_ARCH, the architecture that a
# Debian package of the program says (amd64, armhf).
set(duochk_target_flag "")
if(CMAKE_CXX_COMPILER_TARGET)
  set(duochk_target_flag --target=${CMAKE_CXX_COMPILER_TARGET})
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${duochk_target_flag} -print-multiarch
                OUTPUT_VARIABLE DUOCHK_MULTIARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
if(DUOCHK_MULTIARCH STREQUAL "")
  set(DUOCHK_MULTIARCH "${CMAKE_LIBRARY_ARCHITECTURE}")
endif()

set(duochk_deb_arch "")
foreach(pair x86_64-linux-gnu=amd64 i386-linux-gnu=i386 aarch64-linux-gnu=arm64
             arm-linux-gnueabihf=armhf powerpc64le-linux-gnu=ppc64el s390x-linux-gnu=s390x)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 tuple)
  if(tuple STREQUAL DUOCHK_MULTIARCH)
    list(GET pair 1 duochk_deb_arch)
  endif()
endforeach()
set(DUOCHK_DEB_ARCH "${duochk_deb_arch}" CACHE STRING
    "The Debian architecture of the program built (amd64, arm64, ...)")
if(DUOCHK_DEB_ARCH STREQUAL "")
  # A package built here then says the build machine's architecture.
  message(STATUS "Debian architecture: not known for '${DUOCHK_MULTIARCH}'")
else()
  message(STATUS "Debian architecture: ${DUOCHK_DEB_ARCH} (${DUOCHK_MULTIARCH})")
endif()
