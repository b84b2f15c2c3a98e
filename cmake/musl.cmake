# duochk_link_musl(TARGET): builds TARGET's own sources against musl's headers and links it
# statically against musl's C library alone, with no C++ runtime: the program's start-up is
# then the kernel's exec and a few instructions of musl's. musl is the target's own, from
# Debian's multiarch musl-dev: /usr/lib/<tuple> and /usr/include/<tuple>, where the tuple is
# musl's for the target's multiarch tuple, as cmake/musl-architectures.txt gives it.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/musl-architectures.txt duochk_musl_rows REGEX "^[^#]")
set(duochk_musl_tuple "")
foreach(row IN LISTS duochk_musl_rows)
  if(NOT row MATCHES "^[a-z0-9]+ +([a-z0-9_-]+) +([a-z0-9_-]+)$")
    message(FATAL_ERROR "musl-architectures.txt: not an architecture and two tuples: ${row}")
  endif()
  if(CMAKE_MATCH_1 STREQUAL DUOCHK_MULTIARCH)
    set(duochk_musl_tuple ${CMAKE_MATCH_2})
  endif()
endforeach()
if(duochk_musl_tuple STREQUAL "")
  message(FATAL_ERROR "cmake/musl-architectures.txt has no row for ${DUOCHK_MULTIARCH}: add one, "
                      "or configure with -DDUOCHK_MUSL=OFF for the system's C library")
endif()
set(DUOCHK_MUSL_ROOT /usr/lib/${duochk_musl_tuple} CACHE PATH "musl's C library and start files")
set(DUOCHK_MUSL_INCLUDE /usr/include/${duochk_musl_tuple} CACHE PATH "musl's headers")
if(NOT EXISTS ${DUOCHK_MUSL_ROOT}/libc.a OR NOT EXISTS ${DUOCHK_MUSL_INCLUDE}/stdlib.h)
  message(FATAL_ERROR "musl for ${DUOCHK_MULTIARCH} is needed for the program, in "
                      "${DUOCHK_MUSL_ROOT} (Debian: musl-dev for the architecture), or "
                      "configure with -DDUOCHK_MUSL=OFF for the system's C library")
endif()

# The compiler's own freestanding headers, which come after musl's, and the compiler's
# support library (64-bit division on 32-bit processors, for one), both for the target.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir
                  OUTPUT_VARIABLE duochk_compiler_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(duochk_compiler_include ${duochk_compiler_dir}/include)
else()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                  OUTPUT_VARIABLE duochk_compiler_include OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${duochk_target_flag} -print-libgcc-file-name
                OUTPUT_VARIABLE duochk_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

function(duochk_link_musl target)
  target_compile_options(${target} PRIVATE
    -nostdinc -nostdinc++ "SHELL:-isystem ${DUOCHK_MUSL_INCLUDE}"
    "SHELL:-isystem ${duochk_compiler_include}"
    # Nothing that would call into a C++ runtime: no exceptions, no type information, no
    # guarded statics, no unwind tables.
    -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-asynchronous-unwind-tables
    # The stack protector in every build, not only in Debian's package: musl brings its guard
    # and its failure routine. A typical run pays some 80 instructions for it, and the build
    # without it measured no faster (bench/link-options).
    -fstack-protector-strong)
  target_link_options(${target} PRIVATE -static -nostdlib
    # Two loaded segments instead of four: the headers, the code and the read-only data in
    # one read-execute segment, the data in one read-write segment. The two segments that
    # go cost a typical run three page faults and about 7 per cent of its wall time
    # (bench/link-options). The price: the read-only data (the usage page, the tables) is
    # mapped executable, so bytes there could serve an attack as code. No RELRO part
    # either: only a dynamic loader makes it read-only, and a static musl program has none.
    -Wl,-z,noseparate-code -Wl,-z,norelro
    ${DUOCHK_MUSL_ROOT}/crt1.o ${DUOCHK_MUSL_ROOT}/crti.o)
  target_link_libraries(${target} PRIVATE ${DUOCHK_MUSL_ROOT}/libc.a ${duochk_libgcc}
    ${DUOCHK_MUSL_ROOT}/crtn.o)
endfunction()
