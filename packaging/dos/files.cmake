# cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -DDESCRIPTION=... -DCONTACT=... -DPYTHON=...
#       -P files.cmake
# The files of the DOS package besides DUOCHK.COM, in OUT: the package description
# DUOCHK.LSM, the users' text DUOCHK.TXT and LICENSE.TXT, all ASCII with CR LF line ends, and
# SOURCES.ZIP with the source tree, written as DOS tools write a zip (tools/zip-tree.py). With
# SOURCE_DATE_EPOCH set, the entered date and the time of every file in SOURCES.ZIP are that
# moment in UTC, so that two builds give the same bytes.
string(TIMESTAMP ENTERED "%Y-%m-%d" UTC)
set(here ${CMAKE_CURRENT_LIST_DIR})
configure_file(${here}/DUOCHK.LSM.in ${OUT}/DUOCHK.LSM @ONLY NEWLINE_STYLE CRLF)
configure_file(${here}/DUOCHK.TXT.in ${OUT}/DUOCHK.TXT @ONLY NEWLINE_STYLE CRLF)
configure_file(${SOURCE_DIR}/LICENSE ${OUT}/LICENSE.TXT @ONLY NEWLINE_STYLE CRLF)

# The sources: the source tree's files (tools/copy-tree), the same in a git checkout and in a
# tree without git.
execute_process(
  COMMAND bash ${SOURCE_DIR}/tools/copy-tree --list ${SOURCE_DIR}
  OUTPUT_FILE ${OUT}/sources.list
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${PYTHON} ${SOURCE_DIR}/tools/zip-tree.py ${OUT}/SOURCES.ZIP ${SOURCE_DIR}
          ${OUT}/sources.list
  COMMAND_ERROR_IS_FATAL ANY)
