# The Linux target's name, from the compiler: DUOCHK_MULTIARCH, Debian's multiarch tuple for
# it (x86_64-linux-gnu, arm-linux-gnueabihf), by which musl is found (cmake/musl.cmake).
set(duochk_target_flag "")
if(CMAKE_CXX_COMPILER_TARGET)
  set(duochk_target_flag --target=${CMAKE_CXX_COMPILER_TARGET})
endif()
# g++ and clang 14 tell it; clang 19 no longer knows the option and says so, and then the
# library architecture that CMake found for the compiler serves.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${duochk_target_flag} -print-multiarch
                OUTPUT_VARIABLE DUOCHK_MULTIARCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(DUOCHK_MULTIARCH STREQUAL "")
  set(DUOCHK_MULTIARCH "${CMAKE_LIBRARY_ARCHITECTURE}")
endif()
