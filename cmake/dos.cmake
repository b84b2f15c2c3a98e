# DUOCHK.COM for DOS: clang's 16-bit mode for a 386 or later, freestanding, linked by lld into
# a flat .COM image. Nothing of any DOS C library is used; the DOS platform file brings its
# own start-up code. The tests run the program in DOSBox.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
# The DUOCHK_DOS option of CMakeLists.txt: the DOS platform file and the .COM program.
set(DUOCHK_DOS ON)

find_program(CLANGXX_PROGRAM NAMES clang++ REQUIRED)
find_program(LLD_PROGRAM NAMES ld.lld REQUIRED)
set(CMAKE_CXX_COMPILER ${CLANGXX_PROGRAM})
set(CMAKE_CXX_COMPILER_TARGET i386-unknown-none-elf)
# The compiler cannot link a program of its own here: check it by compiling only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_CXX_FLAGS_INIT
  "-m16 -march=i386 -nostdlibinc -nostdinc++ -fno-builtin -fno-exceptions -fno-rtti -fno-pic -fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-stack-protector -ffunction-sections -fdata-sections")
# Size above all: the whole program must fit a few KiB.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "Flags for a release build")
set(CMAKE_CXX_LINK_EXECUTABLE
  "${LLD_PROGRAM} -T ${CMAKE_CURRENT_LIST_DIR}/dos.ld --oformat=binary --gc-sections <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
# Freestanding by hand rather than by -ffreestanding, which would make main an ordinary C++
# function with a mangled name: no system headers (the compiler's own stdint.h and stddef.h
# remain), no library calls assumed but the four memory routines the platform file defines.
