# The Debian package: `cpack -G DEB` in the build directory, after a build.
# Includes install.cmake, so one include line brings both.
include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME merivox2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "merivox2 developers")
set(CPACK_PACKAGE_CONTACT "merivox2 developers <merivox2@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "popup message box for scripts, answered through the exit code")
set(CPACK_PACKAGE_DESCRIPTION
    "merivox2 shows one popup message box described by its command line and
exits with a code that says how it ended: 10, 20 or 30 for its push buttons,
40 for its time-out, 0 otherwise. It shows the popup on the X11 desktop, or
in the terminal it was started from when there is no display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The libraries the program and its X11 module are linked with.
# dpkg-shlibdeps (dpkg-dev) reads them from the binaries with their least
# versions (CPack needs `file` to find the binaries); without the two, the
# Debian 12 package names stand alone.
find_program(MERIVOX_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(MERIVOX_FILE_UTILITY file)
if(MERIVOX_DPKG_SHLIBDEPS AND MERIVOX_FILE_UTILITY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libx11-6, libxft2, libfontconfig1, libxrandr2, libncursesw6, libtinfo6")
endif()
# The terminal display is usable without X11, so fonts are a recommendation.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

include(CPack)
