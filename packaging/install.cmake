# What `cmake --install` puts in place, grouped into the two Debian packages
# cpack makes from it: the component `program` is the package merivox2 (the
# program, the terminal display's module, the manual page), and the
# component `desktop` is merivox2-desktop, which merivox2 recommends (the
# Wayland and X11 modules, the shaping, font-matching and accessibility
# modules they load, the desktop entry and the icons).
include(GNUInstallDirs)

set(MERIVOX_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)
set(MERIVOX_MODULE_DIR lib/merivox2)
# The program names it when a desktop's display module is not installed.
set(MERIVOX_DESKTOP_PACKAGE merivox2-desktop)

# A file compressed the way Debian ships documentation: gzip -9, without the
# name and time stamp that would make every build differ.
function(merivox_gzip source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${output}
                     DEPENDS ${source} VERBATIM)
endfunction()

# The manual page, its version and copyright year filled in from above.
configure_file(${PROJECT_SOURCE_DIR}/docs/merivox2.1.in ${MERIVOX_GENERATED_DIR}/merivox2.1 @ONLY)
merivox_gzip(${MERIVOX_GENERATED_DIR}/merivox2.1 ${MERIVOX_GENERATED_DIR}/merivox2.1.gz)

# The copyright file in Debian's machine-readable format, the licence taken
# from LICENSE (its lines indented, blank lines as " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE MERIVOX_LICENSE_TEXT)
string(STRIP "${MERIVOX_LICENSE_TEXT}" MERIVOX_LICENSE_TEXT)
string(REGEX REPLACE "\n\n" "\n.\n" MERIVOX_LICENSE_TEXT "${MERIVOX_LICENSE_TEXT}")
string(REGEX REPLACE "\n" "\n " MERIVOX_LICENSE_TEXT " ${MERIVOX_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${MERIVOX_GENERATED_DIR}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# The packages' changelog, named as that of a package with a Debian revision.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${MERIVOX_GENERATED_DIR}/changelog.Debian @ONLY)
merivox_gzip(${MERIVOX_GENERATED_DIR}/changelog.Debian ${MERIVOX_GENERATED_DIR}/changelog.Debian.gz)

add_custom_target(merivox2-documents ALL
                  DEPENDS ${MERIVOX_GENERATED_DIR}/merivox2.1.gz ${MERIVOX_GENERATED_DIR}/changelog.Debian.gz)

# Every package carries the copyright file and the changelog in its own
# documentation folder; further arguments go to install() (EXCLUDE_FROM_ALL:
# into the package only, not by a plain `cmake --install`).
function(merivox_package_documents component package)
  install(FILES ${MERIVOX_GENERATED_DIR}/copyright ${MERIVOX_GENERATED_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} ${ARGN})
endfunction()

install(FILES ${MERIVOX_GENERATED_DIR}/merivox2.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
# The messages' catalogues (po/), where the program looks for them: share/locale.
install(DIRECTORY ${PROJECT_BINARY_DIR}/share/locale DESTINATION ${CMAKE_INSTALL_DATADIR} COMPONENT program)
merivox_package_documents(program merivox2)

merivox_package_documents(desktop ${MERIVOX_DESKTOP_PACKAGE})
# The -dbgsym packages: their documents here, their files moved in by
# packaging/debian_staging.cmake when the packages are made.
merivox_package_documents(program-debug merivox2-dbgsym EXCLUDE_FROM_ALL)
merivox_package_documents(desktop-debug ${MERIVOX_DESKTOP_PACKAGE}-dbgsym EXCLUDE_FROM_ALL)

# merivox_desktop_recommends(<Debian packages>...): what the desktop
# package recommends for a module of it (fonts, a library loaded only when
# it is there), declared beside the module.
function(merivox_desktop_recommends)
  set_property(GLOBAL APPEND PROPERTY MERIVOX_DESKTOP_RECOMMENDS ${ARGN})
endfunction()

# The desktop entry that the popup's Wayland app id and X11 WM_CLASS name,
# through which desktops find its icon (resources/theme_icons/ installs that).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/merivox2.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)

# What lintian is told to leave unsaid in each package, each with its reason.
foreach(component_package program:merivox2 desktop:${MERIVOX_DESKTOP_PACKAGE}
                          program-debug:merivox2-dbgsym desktop-debug:${MERIVOX_DESKTOP_PACKAGE}-dbgsym)
  string(REPLACE ":" ";" component_package ${component_package})
  list(GET component_package 0 component)
  list(GET component_package 1 package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian/${package}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
