# Run by CPack once its ZIP generator has made each zip (CPACK_POST_BUILD_SCRIPTS): the zip
# made again from the same staged files by tools/zip-tree.py, which writes it as DOS tools do,
# with every time SOURCE_DATE_EPOCH in UTC. CPack's own zips (libarchive's) are Unix zips:
# data descriptors, Unix extra fields, the builder's umask and zone.
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  set(top "")
  if(CPACK_INCLUDE_TOPLEVEL_DIRECTORY)
    get_filename_component(name ${CPACK_TEMPORARY_DIRECTORY} NAME)
    set(top --in ${name})
  endif()
  execute_process(
    COMMAND ${CPACK_DUOCHK_PYTHON} ${CPACK_DUOCHK_ZIP_TREE} ${top} ${zip}
            ${CPACK_TEMPORARY_DIRECTORY}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
