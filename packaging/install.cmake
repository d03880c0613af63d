# What `cmake --install` puts in place besides the program (app/ installs
# bin/merivox2): the manual page.
include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/docs/merivox2.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
