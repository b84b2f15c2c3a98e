# cmake -DCHANGELOG=CHANGELOG.md -DLICENSE=LICENSE -DPAGE=duochk.1 -DOUT=dir -DVERSION=x.y.z
#   -DMAINTAINER="name <address>" -P debian-docs.cmake
# The documents that a Debian package of duochk holds besides the program, each made so that
# two builds of the same sources give the same bytes: the changelog in Debian's form from
# CHANGELOG.md, the copyright file in the machine-readable form from LICENSE, the manual page,
# both compressed without names or times, and lintian's overrides.
file(MAKE_DIRECTORY ${OUT})

function(gzip_to source target)
  execute_process(COMMAND gzip -9 -n -c ${source} OUTPUT_FILE ${target}
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Lines of a text file, blank ones kept. A semicolon would split a line in two.
function(read_lines path out)
  file(READ ${path} text)
  if(text MATCHES ";")
    message(FATAL_ERROR "${path}: write the text without semicolons")
  endif()
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# CHANGELOG.md: "## VERSION (YYYY-MM-DD)" headings, "- " items, two-blank continuations.
read_lines(${CHANGELOG} lines)
set(changelog "")
set(entry_date "")
macro(close_entry)
  if(NOT entry_date STREQUAL "")
    execute_process(COMMAND env LC_ALL=C TZ=UTC0 date -R -d "${entry_date} 00:00:00"
                    OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "\n -- ${MAINTAINER}  ${stamp}\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([0-9.]+) \\(([0-9-]+)\\)")
    close_entry()
    if(NOT changelog STREQUAL "")
      string(APPEND changelog "\n")
    endif()
    set(entry_date ${CMAKE_MATCH_2})
    string(APPEND changelog "duochk (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
  elseif(NOT entry_date STREQUAL "" AND line MATCHES "^- (.*)")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(NOT entry_date STREQUAL "" AND line MATCHES "^  (.*)")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
close_entry()
if(NOT changelog MATCHES "^duochk \\(${VERSION}\\)")
  message(FATAL_ERROR "CHANGELOG.md does not begin with an entry for ${VERSION}")
endif()
file(WRITE ${OUT}/changelog "${changelog}")
gzip_to(${OUT}/changelog ${OUT}/changelog.gz)

read_lines(${LICENSE} license)
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
string(APPEND copyright "Upstream-Name: duochk\n\nFiles: *\nCopyright: 2026 the duochk authors\n")
string(APPEND copyright "License: Expat\n")
# The licence's own terms, from "Permission" on: its name and copyright line stand above.
set(terms OFF)
foreach(line IN LISTS license)
  if(line MATCHES "^Permission")
    set(terms ON)
  endif()
  if(NOT terms)
    continue()
  elseif(line STREQUAL "")
    string(APPEND copyright " .\n")
  else()
    string(APPEND copyright " ${line}\n")
  endif()
endforeach()
file(WRITE ${OUT}/copyright "${copyright}")

gzip_to(${PAGE} ${OUT}/duochk.1.gz)

file(WRITE ${OUT}/lintian-overrides
  "# Linked statically against musl on purpose: the program starts in a fraction of the time\n"
  "# that loading a shared C library takes, and needs no other package.\n"
  "duochk: statically-linked-binary [usr/bin/duochk]\n")
