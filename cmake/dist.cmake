# cmake -DSOURCE=<source tree> -DVERSION=<version> -DBUILD=<folder> -DOUT=<folder> -P dist.cmake
# Every package of the program, made in folders of their own below BUILD and gathered in OUT,
# which then holds them alone with their SHA256SUMS (checked by "sha256sum -c SHA256SUMS" in
# OUT): the upstream tarball duochk-VERSION.tar.gz, the Debian source package made from it
# (the same bytes as duochk_VERSION.orig.tar.gz, and debian/ as .debian.tar.xz), the Linux
# program as a .deb built from that source package for each architecture of
# linux-architectures.txt that this machine's Debian release builds, and the zips of the
# presets below. Nothing is tested here; the workflows of the same presets do that, and
# .ci/check-deb checks the Debian packages in BUILD/debian-ARCH.
#
# The packages are the same bytes wherever they are made, from a git checkout or from a tree
# without git (the tarball unpacked, or the source package unpacked by dpkg-source): every time
# in them is SOURCE_DATE_EPOCH, and when it is not set, the time of debian/changelog's newest
# entry (tools/source-date-epoch).
cmake_minimum_required(VERSION 3.25)
set(zip_presets windows windows-i686 dos)

foreach(variable SOURCE VERSION BUILD OUT)
  if(NOT ${variable})
    message(FATAL_ERROR "usage: cmake -DSOURCE=... -DVERSION=... -DBUILD=... -DOUT=... -P dist.cmake")
  endif()
endforeach()

execute_process(COMMAND sh ${SOURCE}/tools/source-date-epoch ${SOURCE}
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

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

# The upstream tarball: the source tree's files (tools/copy-tree) in one folder duochk-VERSION,
# named in byte order, owned by root, every time SOURCE_DATE_EPOCH, compressed without gzip's
# name and time. copy-tree has made every mode 644 or 755 already.
set(upstream duochk-${VERSION})
set(tarball ${BUILD}/${upstream}.tar.gz)
file(REMOVE_RECURSE ${BUILD}/upstream)
run(${SOURCE} bash ${SOURCE}/tools/copy-tree ${SOURCE} ${BUILD}/upstream/${upstream})
execute_process(
  COMMAND tar -C ${BUILD}/upstream --sort=name --format=gnu --owner=0 --group=0
          --numeric-owner --mtime=@${epoch} -cf - ${upstream}
  COMMAND gzip -9 -n
  OUTPUT_FILE ${tarball} COMMAND_ERROR_IS_FATAL ANY)

# The Debian source package: the tarball as duochk_VERSION.orig.tar.gz beside the tree it
# unpacks to, which holds debian/ already, so that the package's own part is that folder alone.
set(source_work ${BUILD}/debian-source)
file(REMOVE_RECURSE ${source_work})
file(MAKE_DIRECTORY ${source_work})
file(COPY_FILE ${tarball} ${source_work}/duochk_${VERSION}.orig.tar.gz)
run(${source_work} tar -xzf ${tarball})
run(${source_work} dpkg-source -b ${upstream})
file(GLOB dsc LIST_DIRECTORIES false ${source_work}/*.dsc)
file(GLOB debian_tarball LIST_DIRECTORIES false ${source_work}/*.debian.tar.*)
take(${tarball} ${source_work}/duochk_${VERSION}.orig.tar.gz ${dsc} ${debian_tarball})

# The Debian packages for ARCH, by dpkg-buildpackage in the source package unpacked
# (dpkg-source -x), as a Debian build machine builds them; the .changes, the .buildinfo and
# the build tree stay in BUILD/debian-ARCH.
function(debian_packages arch)
  set(work ${BUILD}/debian-${arch})
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  run(${work} dpkg-source -x ${dsc} ${upstream})
  run(${work}/${upstream} ${CMAKE_COMMAND} -E env DEB_BUILD_OPTIONS=nocheck
      dpkg-buildpackage -us -uc -b -a${arch} -Pnocheck)
  file(GLOB made LIST_DIRECTORIES false ${work}/*.deb)
  take(${made})
  set(packages ${packages} PARENT_SCOPE)
endfunction()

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
