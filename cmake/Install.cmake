# What `cmake --install` puts under the prefix (folders as GNUInstallDirs names them):
#   lib/libvxgrid.so.X.Y.Z            the library, SONAME libvxgrid.so.N, with its links
#   include/vxgrid/...                the public headers, in the folders of the source tree
#   lib/cmake/vxgrid/                 vxgridConfig.cmake, its version file and vxgrid::vxgrid
#   lib/pkgconfig/vxgrid.pc
#   bin/vxgrid-serve, bin/vxgrid-demo-db
#   lib/cgi-bin/vxgrid.cgi, picserve  CGI programs, each reading the INI file beside it
#   share/vxgrid/images/              the button images; vxgrid-serve's default --images
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/PublicHeaders.cmake)

set(VXGRID_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/vxgrid)

install(TARGETS vxgrid EXPORT vxgridTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Public: what the two chief headers reach, and the datasets a program hands to a grid (the
# PostgreSQL ones in a build with libpq; their header does not include libpq's).
set(vx_public_roots vxgrid/VXHTMLGrid.h vxgrid/VXHTMLExport.h vxgrid/sources/sqlite/SQLiteDataSet.h)
# The datasets' headers sat in platform/ before the drivers had folders of their own, the export
# table's in persist/ before the grid's members had theirs: programs that include them from there
# keep building, through a header at the old place.
set(vx_moved_headers "platform/SQLiteDataSet.h=sources/sqlite/SQLiteDataSet.h"
                     "persist/ExportFile.h=grid/ExportFile.h")
if(VXGRID_HAVE_POSTGRES)
  list(APPEND vx_public_roots vxgrid/sources/postgres/PGDataSet.h)
  list(APPEND vx_moved_headers "platform/PGDataSet.h=sources/postgres/PGDataSet.h")
endif()
vx_public_headers(VXGRID_PUBLIC_HEADERS ${vx_public_roots})
foreach(header ${VXGRID_PUBLIC_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
endforeach()
foreach(moved ${vx_moved_headers})
  string(REPLACE "=" ";" moved ${moved})
  list(GET moved 0 old)
  list(GET moved 1 new)
  set(forward ${PROJECT_BINARY_DIR}/forwarding/vxgrid/${old})
  file(WRITE ${forward} "// Moved: the header is now vxgrid/${new}.\n#pragma once\n#include \"vxgrid/${new}\"\n")
  get_filename_component(folder ${old} DIRECTORY)
  install(FILES ${forward} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vxgrid/${folder})
endforeach()

install(EXPORT vxgridTargets NAMESPACE vxgrid:: DESTINATION ${VXGRID_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vxgridConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vxgridConfig.cmake INSTALL_DESTINATION ${VXGRID_INSTALL_CMAKEDIR})
# 0.x releases promise nothing across minor versions.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vxgridConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vxgridConfig.cmake ${PROJECT_BINARY_DIR}/vxgridConfigVersion.cmake
  DESTINATION ${VXGRID_INSTALL_CMAKEDIR})

# vxgrid.pc is completed when installing, with the prefix of that install (a package is built
# from a tree configured for another prefix).
set(prefix "@prefix@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/vxgrid.pc.in ${PROJECT_BINARY_DIR}/vxgrid.pc.in @ONLY)
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(pc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/vxgrid.pc\")
  message(STATUS \"Installing: \${pc}\")
  configure_file(\"${PROJECT_BINARY_DIR}/vxgrid.pc.in\" \"\${pc}\" @ONLY)")

# vx_install_program(TARGET FOLDER): the programs link the library statically and need no RPATH.
# None is set: CMake would pad the build tree's copy with empty entries to make room for it, and
# the loader reads an empty entry as the current directory (a program run from a folder holding a
# libc.so.6 would load that one).
function(vx_install_program target folder)
  if(NOT TARGET ${target})
    return()
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${folder})
endfunction()

set(VXGRID_INSTALL_CGIDIR lib/cgi-bin CACHE STRING "Where the CGI programs are installed, under the prefix")
vx_install_program(vxgrid-serve ${CMAKE_INSTALL_BINDIR})
vx_install_program(vxgrid-demo-db ${CMAKE_INSTALL_BINDIR})
vx_install_program(vxgrid_cgi ${VXGRID_INSTALL_CGIDIR})
vx_install_program(picserve ${VXGRID_INSTALL_CGIDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/images/gif/ DESTINATION ${VXGRID_INSTALL_IMAGESDIR}
  FILES_MATCHING PATTERN "*.gif")
