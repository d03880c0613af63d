# Run by cpack after it has installed each package's files into its staging
# folder and before it builds the packages: strips the ELF files as Debian
# does (no symbols, no .comment or .note sections) and reads each package's
# library dependencies from its ELF files with dpkg-shlibdeps.
if(NOT CPACK_MERIVOX_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps (package dpkg-dev) is needed to find the packages' dependencies")
endif()
if(NOT CPACK_MERIVOX_STRIP)
  message(FATAL_ERROR "strip (package binutils) is needed to build the packages")
endif()

function(merivox_elf_files folder result)
  file(GLOB_RECURSE candidates LIST_DIRECTORIES false "${folder}/*")
  set(elf_files "")
  foreach(candidate IN LISTS candidates)
    if(NOT IS_SYMLINK "${candidate}")
      file(READ "${candidate}" magic LIMIT 4 HEX)
      if(magic STREQUAL "7f454c46")
        list(APPEND elf_files "${candidate}")
      endif()
    endif()
  endforeach()
  set(${result} "${elf_files}" PARENT_SCOPE)
endfunction()

function(merivox_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed:\n${errors}")
  endif()
endfunction()

# dpkg-shlibdeps reads debian/control from its working folder; an empty one
# is enough for printing the dependencies.
set(shlibdeps_folder "${CPACK_TOPLEVEL_DIRECTORY}/merivox-shlibdeps")
file(MAKE_DIRECTORY "${shlibdeps_folder}/debian")
file(TOUCH "${shlibdeps_folder}/debian/control")

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  merivox_elf_files("${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}" elf_files)
  if(NOT elf_files)
    continue()
  endif()
  foreach(elf IN LISTS elf_files)
    if(elf MATCHES "\\.so$")
      merivox_run(${CPACK_MERIVOX_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded "${elf}")
    else()
      merivox_run(${CPACK_MERIVOX_STRIP} --remove-section=.comment --remove-section=.note "${elf}")
    endif()
  endforeach()

  execute_process(COMMAND ${CPACK_MERIVOX_DPKG_SHLIBDEPS} -O ${elf_files}
                  WORKING_DIRECTORY "${shlibdeps_folder}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT output MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps failed for ${component}:\n${errors}")
  endif()
  set(depends "${CMAKE_MATCH_1}")
  if(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS)
    string(APPEND depends ", ${CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS}")
  endif()
  set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "${depends}")
endforeach()
