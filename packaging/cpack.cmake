# The Debian packages: `cpack -G DEB` in the build directory, after a build,
# makes merivox2 and merivox2-desktop (install.cmake says what each holds)
# and their -dbgsym packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME merivox2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MERIVOX_DEBIAN_REVISION})
set(CPACK_PACKAGE_VENDOR "${MERIVOX_COPYRIGHT_HOLDER}")
set(CPACK_PACKAGE_CONTACT "${MERIVOX_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MERIVOX_MAINTAINER}")

set(merivox_description_intro
    "merivox2 shows one popup message box described by its command line and
exits with a code that says how it ended: 10, 20 or 30 for its push buttons,
40 for its time-out, 0 otherwise.")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME merivox2)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
    "popup message box for scripts, answered through the exit code
${merivox_description_intro} Shell scripts branch on that code.
This package holds the program and shows the popup in the terminal it was
started from; the desktop package it recommends shows it on a desktop.")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME ${MERIVOX_DESKTOP_PACKAGE})
set(CPACK_DEBIAN_DESKTOP_DESCRIPTION
    "merivox2 popups on Wayland and X11 desktops
${merivox_description_intro}
This package shows the popups on a desktop: the Wayland and X11 display
modules, complex-script shaping, font matching, the bridge that serves the
popups to screen readers such as Orca over AT-SPI, the desktop entry and the
icon. merivox2 loads each module only when it is needed.")
# Its modules are loaded by this very build of the program.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "merivox2 (= ${MERIVOX_DEBIAN_VERSION})")
get_property(desktop_recommends GLOBAL PROPERTY MERIVOX_DESKTOP_RECOMMENDS)
list(REMOVE_DUPLICATES desktop_recommends)
list(JOIN desktop_recommends ", " CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS ${MERIVOX_DESKTOP_PACKAGE})

# Each package's debugging information in a package of its own,
# <package>-dbgsym, as Debian builds them: debian_staging.cmake moves it
# there from the files it strips, into the component <component>-debug.
# (CPack's own debug packages are not used: their md5sums name the staging
# folder, and they bring ldconfig triggers.)
set(CPACK_MERIVOX_BINARY_COMPONENTS program desktop)
foreach(component IN LISTS CPACK_MERIVOX_BINARY_COMPONENTS)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(CPACK_DEBIAN_${upper}-DEBUG_PACKAGE_NAME ${package}-dbgsym)
  set(CPACK_DEBIAN_${upper}-DEBUG_PACKAGE_SECTION debug)
  set(CPACK_DEBIAN_${upper}-DEBUG_PACKAGE_DEPENDS "${package} (= ${MERIVOX_DEBIAN_VERSION})")
  set(CPACK_DEBIAN_${upper}-DEBUG_DESCRIPTION
      "debug symbols for ${package}
${merivox_description_intro}
This package holds the debugging information of the files in ${package},
which debuggers such as gdb find by their build ids.")
endforeach()
set(CPACK_COMPONENTS_ALL program desktop program-debug desktop-debug)

# The libraries each package needs come from dpkg-shlibdeps (dpkg-dev), run
# by debian_staging.cmake on the files as they are packaged, which also strips
# them as Debian does. CPack's own dpkg-shlibdeps run is not
# used: it would add ldconfig calls for the modules' private folder under /usr/lib.
find_program(CPACK_MERIVOX_DPKG_SHLIBDEPS dpkg-shlibdeps)
set(CPACK_MERIVOX_STRIP "${CMAKE_STRIP}")
set(CPACK_MERIVOX_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_MERIVOX_READELF "${CMAKE_READELF}")
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_staging.cmake)

include(CPack)
