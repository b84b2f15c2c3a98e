# What the Windows cross builds share: MinGW-w64 for DUOCHK_MINGW_TARGET (set by the toolchain
# file that includes this one), everything linked in, the tests run under Wine.

# The POSIX thread model: GoogleTest needs std::mutex, which the win32 model lacks in GCC 12.
set(CMAKE_C_COMPILER ${DUOCHK_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DUOCHK_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${DUOCHK_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DUOCHK_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program stands alone: no libstdc++, libgcc or winpthread DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests run under Wine, in a prefix of the build's own, which cmake/wine-run.sh sets up on
# first use; a Wine program takes its time zone from the TZ that Wine starts with: UTC for
# the tests. A 64-bit prefix runs 32-bit programs too. Wine's code pages follow the locale it
# starts in: hi_IN.UTF-8 (Debian's locales-all) makes them UTF-8, 65001, as on a Windows set to
# use UTF-8 for every language, so that what the program writes to a pipe is the names as
# typed; the rows for other code pages start Wine in locales of their own.
find_program(WINE_PROGRAM NAMES wine REQUIRED)
set(DUOCHK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(DUOCHK_WINE_RUN /usr/bin/env WINEPREFIX=${DUOCHK_WINEPREFIX} sh
                    ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
set(DUOCHK_WINE_LOCALE hi_IN.UTF-8)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env TZ=UTC0 LC_ALL=${DUOCHK_WINE_LOCALE} ${DUOCHK_WINE_RUN})
