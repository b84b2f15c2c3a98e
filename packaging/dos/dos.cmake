# The DOS package, DUOCHK.ZIP, in the layout that DOS package managers install from:
#   APPINFO\DUOCHK.LSM         the description, in the Linux Software Map's form
#   BIN\DUOCHK.COM             the program
#   DOC\DUOCHK\DUOCHK.TXT      the text for users, and LICENSE.TXT
#   SOURCE\DUOCHK\SOURCES.ZIP  the sources
# Names are 8.3 and in capitals throughout; the texts are ASCII with CR LF line ends. The
# version is the project's.
set(dos_files ${CMAKE_CURRENT_BINARY_DIR}/dos)
add_custom_target(duochk_dos_files ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${dos_files}
          -DVERSION=${PROJECT_VERSION} "-DDESCRIPTION=${PROJECT_DESCRIPTION}"
          "-DCONTACT=${CPACK_PACKAGE_CONTACT}" -DPYTHON=${DUOCHK_PYTHON} -P ${CMAKE_CURRENT_LIST_DIR}/files.cmake
  BYPRODUCTS ${dos_files}/DUOCHK.LSM ${dos_files}/DUOCHK.TXT ${dos_files}/LICENSE.TXT
             ${dos_files}/SOURCES.ZIP
  COMMENT "The DOS package's texts and sources" VERBATIM)
install(PROGRAMS $<TARGET_FILE:duochk> DESTINATION BIN)
install(FILES ${dos_files}/DUOCHK.LSM DESTINATION APPINFO)
install(FILES ${dos_files}/DUOCHK.TXT ${dos_files}/LICENSE.TXT DESTINATION DOC/DUOCHK)
install(FILES ${dos_files}/SOURCES.ZIP DESTINATION SOURCE/DUOCHK)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME DUOCHK)
set(CPACK_ARCHIVE_FILE_EXTENSION .ZIP)
# The folders at the top of the zip: a folder named for the package would hide them from
# the package manager.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
