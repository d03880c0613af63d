# mx_wayland_protocol(<list variable> <xml file> <directory>): generates the
# client header <directory>/wayland/<name>-client.h and the interface code
# with wayland-scanner at build time, and adds both to the list.
pkg_get_variable(MX_WAYLAND_SCANNER_PROGRAM wayland-scanner wayland_scanner)
if(NOT MX_WAYLAND_SCANNER_PROGRAM)
  message(FATAL_ERROR "wayland-scanner not found (scripts/install-deps.sh installs libwayland-bin)")
endif()

function(mx_wayland_protocol sources xml directory)
  get_filename_component(name ${xml} NAME_WE)
  file(MAKE_DIRECTORY ${directory}/wayland)
  set(header ${directory}/wayland/${name}-client.h)
  set(code ${directory}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header}
    COMMAND ${MX_WAYLAND_SCANNER_PROGRAM} client-header ${xml} ${header}
    DEPENDS ${xml} VERBATIM)
  add_custom_command(OUTPUT ${code}
    COMMAND ${MX_WAYLAND_SCANNER_PROGRAM} private-code ${xml} ${code}
    DEPENDS ${xml} VERBATIM)
  set(${sources} ${${sources}} ${header} ${code} PARENT_SCOPE)
endfunction()
