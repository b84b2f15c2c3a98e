# The resources of duochk.exe, compiled by windres: the version information that Explorer's
# Details and PowerShell's VersionInfo show, from the project's one version and its licence,
# and the application manifest.
enable_language(RC)

# "1.0.0" as the four numbers of a file version, "1,0,0,0".
set(duochk_file_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," duochk_version_commas ${duochk_file_version})
# The licence's name and its copyright line, as the licence itself gives them.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE duochk_licence_lines LIMIT_COUNT 3)
list(GET duochk_licence_lines 0 duochk_licence)
list(FILTER duochk_licence_lines INCLUDE REGEX "^Copyright")
set(duochk_legal_copyright "${duochk_licence_lines}. ${duochk_licence}.")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(duochk_manifest_architecture amd64)
else()
  set(duochk_manifest_architecture x86)
endif()

set(duochk_manifest ${CMAKE_CURRENT_BINARY_DIR}/duochk.manifest)
configure_file(${PROJECT_SOURCE_DIR}/src/windows/duochk.manifest.in ${duochk_manifest} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/src/windows/duochk.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/duochk.rc @ONLY)
target_sources(duochk PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/duochk.rc)
# windres sees no change in the manifest that the resource script only names.
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/duochk.rc APPEND PROPERTY OBJECT_DEPENDS
             ${duochk_manifest})
