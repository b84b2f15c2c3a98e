# duochk_link_musl(TARGET): builds TARGET's own sources against musl's headers and links it
# statically against musl's C library alone, with no C++ runtime: the program's start-up is
# then the kernel's exec and a few instructions of musl's.
set(DUOCHK_MUSL_ROOT /usr/lib/x86_64-linux-musl CACHE PATH "musl's C library and start files")
set(DUOCHK_MUSL_INCLUDE /usr/include/x86_64-linux-musl CACHE PATH "musl's headers")
if(NOT EXISTS ${DUOCHK_MUSL_ROOT}/libc.a OR NOT EXISTS ${DUOCHK_MUSL_INCLUDE}/stdlib.h)
  message(FATAL_ERROR "musl is needed for the program (Debian: apt-get install musl-tools), "
                      "or configure with -DDUOCHK_MUSL=OFF for the system's C library")
endif()

# The compiler's own freestanding headers, which come after musl's.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir
                  OUTPUT_VARIABLE duochk_compiler_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(duochk_compiler_include ${duochk_compiler_dir}/include)
else()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                  OUTPUT_VARIABLE duochk_compiler_include OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
execute_process(COMMAND gcc -print-libgcc-file-name
                OUTPUT_VARIABLE duochk_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)

function(duochk_link_musl target)
  target_compile_options(${target} PRIVATE
    -nostdinc -nostdinc++ "SHELL:-isystem ${DUOCHK_MUSL_INCLUDE}"
    "SHELL:-isystem ${duochk_compiler_include}"
    # Nothing that would call into a C++ runtime: no exceptions, no type information, no
    # guarded statics, no unwind tables.
    -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-asynchronous-unwind-tables
    -fno-stack-protector)
  target_link_options(${target} PRIVATE -static -nostdlib
    ${DUOCHK_MUSL_ROOT}/crt1.o ${DUOCHK_MUSL_ROOT}/crti.o)
  target_link_libraries(${target} PRIVATE ${DUOCHK_MUSL_ROOT}/libc.a ${duochk_libgcc}
    ${DUOCHK_MUSL_ROOT}/crtn.o)
endfunction()
