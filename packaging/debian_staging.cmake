# Run by cpack after it has installed each package's files into its staging
# folder and before it builds the packages. For each package with ELF files:
# reads its library dependencies from them with dpkg-shlibdeps, moves their
# debugging information into the package's -dbgsym package (one file per
# build id under usr/lib/debug/.build-id/, as Debian's debuggers look them
# up) and strips them as Debian does (no symbols, no .comment or .note
# sections), leaving a link to that file.
if(NOT CPACK_MERIVOX_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps (package dpkg-dev) is needed to find the packages' dependencies")
endif()
if(NOT CPACK_MERIVOX_STRIP OR NOT CPACK_MERIVOX_OBJCOPY OR NOT CPACK_MERIVOX_READELF)
  message(FATAL_ERROR "strip, objcopy and readelf (package binutils) are needed to build the packages")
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
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed:\n${errors}")
  endif()
  set(merivox_output "${output}" PARENT_SCOPE)
endfunction()

# The ELF file's debugging information moved to <debug root>/usr/lib/debug/
# .build-id/<first two digits>/<the rest>.debug, the file itself stripped.
function(merivox_split_debug elf debug_root)
  merivox_run(env LC_ALL=C ${CPACK_MERIVOX_READELF} -n "${elf}")
  if(NOT merivox_output MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${elf} has no build id")
  endif()
  set(folder "${debug_root}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}")
  set(debug "${folder}/${CMAKE_MATCH_2}.debug")
  file(MAKE_DIRECTORY "${folder}")
  merivox_run(${CPACK_MERIVOX_OBJCOPY} --only-keep-debug --compress-debug-sections "${elf}" "${debug}")
  file(CHMOD "${debug}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  if(elf MATCHES "\\.so$")
    merivox_run(${CPACK_MERIVOX_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded "${elf}")
  else()
    merivox_run(${CPACK_MERIVOX_STRIP} --remove-section=.comment --remove-section=.note "${elf}")
  endif()
  merivox_run(${CPACK_MERIVOX_OBJCOPY} "--add-gnu-debuglink=${debug}" "${elf}")
endfunction()

# dpkg-shlibdeps reads debian/control from its working folder; an empty one
# is enough for printing the dependencies.
set(shlibdeps_folder "${CPACK_TOPLEVEL_DIRECTORY}/merivox-shlibdeps")
file(MAKE_DIRECTORY "${shlibdeps_folder}/debian")
file(TOUCH "${shlibdeps_folder}/debian/control")

foreach(component IN LISTS CPACK_MERIVOX_BINARY_COMPONENTS)
  string(TOUPPER ${component} upper)
  merivox_elf_files("${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}" elf_files)
  if(NOT elf_files)
    continue()
  endif()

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

  foreach(elf IN LISTS elf_files)
    merivox_split_debug("${elf}" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}-debug")
  endforeach()
endforeach()
