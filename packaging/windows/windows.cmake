# The Windows zip: duochk.exe in a folder of its own name, with a short README.TXT for Windows
# users, the licence and the changelog, all three as text with CR LF line ends.
math(EXPR duochk_package_bits "${CMAKE_SIZEOF_VOID_P} * 8")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE duochk_licence LIMIT_COUNT 1)

# Made when CMake runs, and again whenever one of the sources changes.
set(duochk_windows_texts ${CMAKE_CURRENT_LIST_DIR}/README.TXT.in>README.TXT
                         ${PROJECT_SOURCE_DIR}/LICENSE>LICENSE.TXT
                         ${PROJECT_SOURCE_DIR}/CHANGELOG.md>CHANGELOG.TXT)
foreach(copy IN LISTS duochk_windows_texts)
  string(REPLACE ">" ";" ends "${copy}")
  list(GET ends 0 from)
  list(GET ends 1 to)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${from})
  file(READ ${from} text)
  if(from MATCHES "[.]in$")
    string(CONFIGURE "${text}" text @ONLY)
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/windows/${to} "${text}")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/windows/${to} DESTINATION .)
endforeach()

install(TARGETS duochk RUNTIME DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win${duochk_package_bits}")
