# cmake -DSOURCE=<source tree> -DBUILD=<folder> -DOUT=<folder> -P dist.cmake
# Every package of the program, made in folders of their own below BUILD and gathered in OUT,
# which then holds them alone with their SHA256SUMS (checked by "sha256sum -c SHA256SUMS" in
# OUT): the Debian source package, the Linux program as a .deb for each architecture of
# linux-architectures.txt that this machine's Debian release builds, and the zips of the
# presets below. Nothing is tested here; the workflows of the same presets do that.
#
# The packages are the same bytes wherever they are made, from a git checkout or from a tree
# without git (made by "git archive", or a source package unpacked by dpkg-source): every time
# in them is SOURCE_DATE_EPOCH, and when it is not set, the time of debian/changelog's newest
# entry (tools/source-date-epoch).
cmake_minimum_required(VERSION 3.25)
set(zip_presets windows windows-i686 dos)

foreach(variable SOURCE BUILD OUT)
  if(NOT ${variable})
    message(FATAL_ERROR "usage: cmake -DSOURCE=... -DBUILD=... -DOUT=... -P dist.cmake")
  endif()
endforeach()

execute_process(COMMAND ${SOURCE}/tools/source-date-epoch ${SOURCE}
  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "dist: SOURCE_DATE_EPOCH is not a count of seconds: ${epoch}")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
message(STATUS "dist: every time stamp at SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH}")

function(run directory)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${directory} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# take(FILE...): into OUT, each name once.
set(packages "")
function(take)
  foreach(package IN LISTS ARGN)
    get_filename_component(name ${package} NAME)
    if(name IN_LIST packages)
      message(FATAL_ERROR "dist: two packages named ${name}")
    endif()
    list(APPEND packages ${name})
    file(COPY ${package} DESTINATION ${OUT})
  endforeach()
  set(packages ${packages} PARENT_SCOPE)
endfunction()

# A preset's packages, by CPack, from a build of that preset without its tests.
function(cpack_preset preset)
  set(tree ${BUILD}/${preset})
  run(${SOURCE} ${CMAKE_COMMAND} --preset ${preset} -B ${tree} -DBUILD_TESTING=OFF)
  run(${SOURCE} ${CMAKE_COMMAND} --build ${tree})
  file(REMOVE_RECURSE ${tree}/packages)
  run(${SOURCE} ${CMAKE_CPACK_COMMAND} --config ${tree}/CPackConfig.cmake -B ${tree}/packages)
  file(GLOB made LIST_DIRECTORIES false ${tree}/packages/*)
  if(made STREQUAL "")
    message(FATAL_ERROR "dist: ${preset} made no package")
  endif()
  take(${made})
  set(packages ${packages} PARENT_SCOPE)
endfunction()

# The Debian packages for ARCH, by dpkg-buildpackage in a copy of the source tree
# (tools/copy-tree); the source package comes with the first architecture.
set(source_made OFF)
function(debian_packages arch)
  set(work ${BUILD}/debian-${arch})
  file(REMOVE_RECURSE ${work})
  run(${SOURCE} ${SOURCE}/tools/copy-tree ${SOURCE} ${work}/duochk)
  set(what -b)
  if(NOT source_made)
    set(what "")
    set(source_made ON PARENT_SCOPE)
  endif()
  run(${work}/duochk ${CMAKE_COMMAND} -E env DEB_BUILD_OPTIONS=nocheck
      dpkg-buildpackage -us -uc ${what} -a${arch} -Pnocheck)
  file(GLOB made LIST_DIRECTORIES false ${work}/*.deb ${work}/*.dsc ${work}/*.tar.*)
  take(${made})
  set(packages ${packages} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
# The architectures that this machine's Debian builds (riscv64 only from Debian 13 on).
execute_process(COMMAND bash ${SOURCE}/tools/debian-packages --linux-arches
  OUTPUT_VARIABLE linux_arches OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" linux_arches "${linux_arches}")
foreach(arch IN LISTS linux_arches)
  message(STATUS "dist: Linux ${arch}")
  debian_packages(${arch})
endforeach()
foreach(preset IN LISTS zip_presets)
  message(STATUS "dist: ${preset}")
  cpack_preset(${preset})
endforeach()

list(SORT packages)
set(sums "")
foreach(name IN LISTS packages)
  file(SHA256 ${OUT}/${name} sum)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${OUT}/SHA256SUMS "${sums}")
message(STATUS "dist: ${OUT}\n${sums}")
