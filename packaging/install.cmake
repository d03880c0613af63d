# What `cmake --install` puts in place, grouped into the Debian packages
# cpack makes from it: the component `program` is the package merivox2 (the
# program, the terminal display's module, the manual page), and every other
# display module is a package of its own that merivox2 recommends.
include(GNUInstallDirs)

set(MERIVOX_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)
set(MERIVOX_MODULE_DIR lib/merivox2)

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

configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${MERIVOX_GENERATED_DIR}/changelog @ONLY)
merivox_gzip(${MERIVOX_GENERATED_DIR}/changelog ${MERIVOX_GENERATED_DIR}/changelog.gz)

add_custom_target(merivox2-documents ALL
                  DEPENDS ${MERIVOX_GENERATED_DIR}/merivox2.1.gz ${MERIVOX_GENERATED_DIR}/changelog.gz)

# Every package carries the copyright file and the changelog in its own
# documentation folder.
function(merivox_package_documents component package)
  install(FILES ${MERIVOX_GENERATED_DIR}/copyright ${MERIVOX_GENERATED_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

install(FILES ${MERIVOX_GENERATED_DIR}/merivox2.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
merivox_package_documents(program merivox2)

# merivox_display_package(<display> "<where it shows popups>"
#                         [RECOMMENDS <Debian packages>...])
# makes the component <display> the package merivox2-<display>, which
# merivox2 recommends; its module is built with
# add_program_module(merivox2-<display> PACKAGE <display> ...).
function(merivox_display_package display shows_on)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" RECOMMENDS)
  merivox_package_documents(${display} merivox2-${display})
  set_property(GLOBAL APPEND PROPERTY MERIVOX_DISPLAY_COMPONENTS ${display})
  set_property(GLOBAL PROPERTY MERIVOX_DISPLAY_SHOWS_ON_${display} "${shows_on}")
  set_property(GLOBAL PROPERTY MERIVOX_DISPLAY_RECOMMENDS_${display} "${arg_RECOMMENDS}")
endfunction()

# merivox_shared_package(<component> "<what it holds>" USED_BY <display>...)
# makes the component <component> the package merivox2-<component>: a module
# that several display modules load, which each of their packages depends on
# (one package holds the file, so that the display packages do not clash).
function(merivox_shared_package component holds)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" USED_BY)
  merivox_package_documents(${component} merivox2-${component})
  set_property(GLOBAL APPEND PROPERTY MERIVOX_SHARED_COMPONENTS ${component})
  set_property(GLOBAL PROPERTY MERIVOX_SHARED_HOLDS_${component} "${holds}")
  foreach(display IN LISTS arg_USED_BY)
    set_property(GLOBAL APPEND PROPERTY MERIVOX_DISPLAY_NEEDS_${display} merivox2-${component})
  endforeach()
endfunction()
