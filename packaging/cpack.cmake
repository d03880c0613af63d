# The Debian packages: `cpack -G DEB` in the build directory, after a build,
# makes merivox2 and one merivox2-<display> package per display module
# (install.cmake says what each holds).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME merivox2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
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
started from; the display packages it recommends show it on a desktop.")

get_property(merivox_shared GLOBAL PROPERTY MERIVOX_SHARED_COMPONENTS)
foreach(shared IN LISTS merivox_shared)
  string(TOUPPER ${shared} component)
  get_property(holds GLOBAL PROPERTY MERIVOX_SHARED_HOLDS_${shared})
  set(CPACK_DEBIAN_${component}_PACKAGE_NAME merivox2-${shared})
  set(CPACK_DEBIAN_${component}_DESCRIPTION
      "${holds} for merivox2's desktop popups
${merivox_description_intro}
This package holds ${holds},
which the display modules load when a popup needs it.")
  set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS "merivox2 (= ${PROJECT_VERSION})")
endforeach()

get_property(merivox_displays GLOBAL PROPERTY MERIVOX_DISPLAY_COMPONENTS)
set(merivox_display_packages "")
foreach(display IN LISTS merivox_displays)
  string(TOUPPER ${display} component)
  get_property(shows_on GLOBAL PROPERTY MERIVOX_DISPLAY_SHOWS_ON_${display})
  get_property(recommends GLOBAL PROPERTY MERIVOX_DISPLAY_RECOMMENDS_${display})
  set(CPACK_DEBIAN_${component}_PACKAGE_NAME merivox2-${display})
  set(CPACK_DEBIAN_${component}_DESCRIPTION
      "merivox2 popups on ${shows_on}
${merivox_description_intro}
This package holds the module that shows the popups on ${shows_on};
merivox2 loads it only when that display is there to show them.")
  # The module is loaded by this very build of the program, and loads the
  # shared modules of this very build.
  set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS "merivox2 (= ${PROJECT_VERSION})")
  get_property(needs GLOBAL PROPERTY MERIVOX_DISPLAY_NEEDS_${display})
  foreach(package IN LISTS needs)
    string(APPEND CPACK_DEBIAN_${component}_PACKAGE_DEPENDS ", ${package} (= ${PROJECT_VERSION})")
  endforeach()
  # A popup on a desktop is read by screen readers through the bridge.
  list(APPEND recommends merivox2-a11y)
  if(recommends)
    list(JOIN recommends ", " CPACK_DEBIAN_${component}_PACKAGE_RECOMMENDS)
  endif()
  list(APPEND merivox_display_packages merivox2-${display})
endforeach()
list(JOIN merivox_display_packages ", " CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS)

# The accessibility bridge, for every graphical display: a package of its
# own that the display packages recommend, so a headless machine has no
# D-Bus library for it.
set(CPACK_DEBIAN_A11Y_PACKAGE_NAME merivox2-a11y)
set(CPACK_DEBIAN_A11Y_DESCRIPTION
    "merivox2 popups read by screen readers
${merivox_description_intro}
This package holds the module that serves the popups on a desktop to screen
readers such as Orca over AT-SPI; merivox2 loads it only when assistive
technology is on.")
set(CPACK_DEBIAN_A11Y_PACKAGE_DEPENDS "merivox2 (= ${PROJECT_VERSION})")
set(CPACK_COMPONENTS_ALL program ${merivox_shared} ${merivox_displays} a11y)

# The libraries each package needs come from dpkg-shlibdeps (dpkg-dev), run
# by debian_staging.cmake on the files as they are packaged, which also strips
# them the way Debian does. CPack's own dpkg-shlibdeps run is not used: it
# would add ldconfig calls for the modules' private folder under /usr/lib.
find_program(CPACK_MERIVOX_DPKG_SHLIBDEPS dpkg-shlibdeps)
set(CPACK_MERIVOX_STRIP "${CMAKE_STRIP}")
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_staging.cmake)

include(CPack)
