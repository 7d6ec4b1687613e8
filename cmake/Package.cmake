# The Debian package: `cpack -G DEB` in a built tree writes vxgrid_VERSION-1_ARCH.deb with
# everything `cmake --install` puts under /usr, the programs stripped and the package's
# dependencies worked out by dpkg-shlibdeps from what the binaries link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vxgrid)
set(CPACK_PACKAGE_VENDOR "vxgrid")
set(CPACK_PACKAGE_CONTACT "vxgrid maintainers <vxgrid@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML grids of tabular data for server-side web applications")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "vxgrid is a C++20 library that turns an SQLite table, a delimited
text file or cells filled in code into an interactive HTML grid: paging,
sorting, column selection, editing, sum and average rows, master/detail
grids and downloads.

This package holds the shared library with its headers, CMake and
pkg-config files, the HTTP server vxgrid-serve, the CGI programs
vxgrid.cgi and picserve, and the grid's button images.")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file for libvxgrid, and the ldconfig trigger that goes with a shared library (CPack
# also calls ldconfig from postinst and postrm, which the trigger makes redundant, not wrong).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Installed with DESTDIR and the prefix /usr, so that what the install writes (vxgrid.pc) is what
# it would write on the machine itself.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# The files Debian asks of every package.
set(VXGRID_DEB_DOC ${PROJECT_BINARY_DIR}/deb-doc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${VXGRID_DEB_DOC}/copyright COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${VXGRID_DEB_DOC}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${VXGRID_DEB_DOC}/changelog.Debian.gz
  COMMAND gzip -9nkf ${VXGRID_DEB_DOC}/changelog.Debian
  DEPENDS ${VXGRID_DEB_DOC}/changelog.Debian)
add_custom_target(vxgrid_deb_doc ALL DEPENDS ${VXGRID_DEB_DOC}/changelog.Debian.gz)
install(FILES ${VXGRID_DEB_DOC}/copyright ${VXGRID_DEB_DOC}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
