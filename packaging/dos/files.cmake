# cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -DDESCRIPTION=... -DCONTACT=... -P files.cmake
# The files of the DOS package besides DUOCHK.COM, in OUT: the package description
# DUOCHK.LSM, the users' text DUOCHK.TXT and LICENSE.TXT, all ASCII with CR LF line ends, and
# SOURCES.ZIP with the source tree. With SOURCE_DATE_EPOCH set, the entered date and the time
# of every file in SOURCES.ZIP are that moment, so that two builds give the same bytes.
string(TIMESTAMP ENTERED "%Y-%m-%d" UTC)
string(TIMESTAMP stamp "%Y-%m-%d %H:%M:%S UTC" UTC)
set(here ${CMAKE_CURRENT_LIST_DIR})
configure_file(${here}/DUOCHK.LSM.in ${OUT}/DUOCHK.LSM @ONLY NEWLINE_STYLE CRLF)
configure_file(${here}/DUOCHK.TXT.in ${OUT}/DUOCHK.TXT @ONLY NEWLINE_STYLE CRLF)
configure_file(${SOURCE_DIR}/LICENSE ${OUT}/LICENSE.TXT @ONLY NEWLINE_STYLE CRLF)

# The sources: the files that git tracks, as they are in the tree; from a tree without git,
# every file but the build trees'.
execute_process(COMMAND git -C ${SOURCE_DIR} -c core.quotepath=off ls-files
  OUTPUT_VARIABLE tracked RESULT_VARIABLE git_failed ERROR_QUIET)
if(git_failed EQUAL 0)
  string(REPLACE "\n" ";" files "${tracked}")
else()
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
  list(FILTER files EXCLUDE REGEX "^(build|out|\\.git)/")
endif()
set(present "")
foreach(file IN LISTS files)
  if(NOT file STREQUAL "" AND EXISTS ${SOURCE_DIR}/${file} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${file})
    list(APPEND present ${file})
  endif()
endforeach()
list(SORT present)
list(JOIN present "\n" listing)
file(WRITE ${OUT}/sources.txt "${listing}\n")
# ZIP keeps local time: in UTC it is the stamp itself wherever the build runs.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0
          ${CMAKE_COMMAND} -E tar cf ${OUT}/SOURCES.ZIP --format=zip "--mtime=${stamp}"
          --files-from=${OUT}/sources.txt
  WORKING_DIRECTORY ${SOURCE_DIR}
  COMMAND_ERROR_IS_FATAL ANY)
