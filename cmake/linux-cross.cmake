# The Linux program for another processor, built with Debian's cross compilers: DUOCHK_CROSS
# is the target's GNU type, which is also the compilers' prefix (aarch64-linux-gnu,
# arm-linux-gnueabihf, ...). The program links against the target's musl (Debian's
# musl-dev:<arch>); the tests link statically against the target's glibc and libstdc++, which
# come with the cross compiler, and run under qemu's user mode unless the target is this
# machine's own processor.
# DUOCHK_ARCH names the target by its Debian architecture instead (arm64, armhf, ...), one of
# cmake/linux-architectures.txt, as the linux preset does.
if(DUOCHK_ARCH)
  include(${CMAKE_CURRENT_LIST_DIR}/linux-architectures.cmake)
  if(NOT DUOCHK_ARCH IN_LIST DUOCHK_LINUX_ARCHES)
    list(JOIN DUOCHK_LINUX_ARCHES " " duochk_arches)
    message(FATAL_ERROR "DUOCHK_ARCH ${DUOCHK_ARCH} is none of ${duochk_arches}")
  endif()
  set(DUOCHK_CROSS ${DUOCHK_GNU_TYPE_${DUOCHK_ARCH}})
endif()
if(NOT DUOCHK_CROSS)
  message(FATAL_ERROR "name the target: DUOCHK_ARCH=arm64 cmake --workflow --preset linux, or "
                      "-DDUOCHK_CROSS=<GNU type> with this toolchain file")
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
