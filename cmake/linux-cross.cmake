# The Linux program for another processor, built with Debian's cross compilers: DUOCHK_CROSS
# is the target's GNU type, which is also the compilers' prefix (aarch64-linux-gnu,
# arm-linux-gnueabihf, ...). The program links against the target's musl (Debian's
# musl-dev:<arch>); the tests link statically against the target's glibc and libstdc++, which
# come with the cross compiler, and run under qemu's user mode unless the target is this
# machine's own processor.
if(NOT DUOCHK_CROSS)
  message(FATAL_ERROR "name the target's GNU type: -DDUOCHK_CROSS=aarch64-linux-gnu")
endif()
# The compiler checks' projects read this file again, without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DUOCHK_CROSS)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${DUOCHK_CROSS}")
set(CMAKE_C_COMPILER ${DUOCHK_CROSS}-gcc)
set(CMAKE_CXX_COMPILER ${DUOCHK_CROSS}-g++)

# The target's own libraries and headers, never the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${DUOCHK_CROSS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program stands alone: the emulator needs no dynamic loader or libraries of the target's
# (qemu-i386 hangs in fork with the cross glibc's loader).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
  # qemu's names for the processors where they differ from GNU's.
  set(duochk_qemu_cpu ${CMAKE_SYSTEM_PROCESSOR})
  if(duochk_qemu_cpu MATCHES "^i[3-6]86$")
    set(duochk_qemu_cpu i386)
  elseif(duochk_qemu_cpu STREQUAL "powerpc64le")
    set(duochk_qemu_cpu ppc64le)
  endif()
  find_program(DUOCHK_QEMU qemu-${duochk_qemu_cpu}-static REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DUOCHK_QEMU})
endif()
