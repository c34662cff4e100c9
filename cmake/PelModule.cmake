# pel_add_module(NAME SOURCES...)
# A module loaded by name at run time: NAME.so, no "lib" prefix, exporting only
# the C functions marked PEL_EXPORT (platform/export.h), with the project's
# version resource (PelVersion.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/PelVersion.cmake)
function(pel_add_module name)
  if(ARGC LESS 2)
    message(FATAL_ERROR "pel_add_module(${name}): no sources")
  endif()
  set(map ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pel_module.map)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${map})
  # The platform is one shared library, so every module sees the same state.
  target_link_libraries(${name} PRIVATE platform)
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${map}
    -Wl,--exclude-libs,ALL)
  pel_embed_version(${name})
endfunction()
