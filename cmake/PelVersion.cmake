# pel_embed_version(TARGET [RC script])
# Puts a VERSIONINFO, compiled by pelrc, into the module's ELF section
# ".pelversion" after each link, where GetFileVersionInfoW finds it; copies of
# the file keep it. Without a script the project's own version is used.
set(PEL_PRODUCT_VERSION "1.0.0.0" CACHE STRING "Version the modules' version resources carry")
find_program(PEL_OBJCOPY NAMES objcopy llvm-objcopy REQUIRED)

function(pel_embed_version target)
  # Fuzz and thread-check builds ship nothing and need no resource compiler.
  if(PEL_FUZZ OR PEL_TSAN)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/version/${target})
  if(ARGC GREATER 1)
    set(rc ${ARGV1})
  else()
    string(REPLACE "." "," PEL_VERSION_COMMAS "${PEL_PRODUCT_VERSION}")
    set(PEL_VERSION_DOTS "${PEL_PRODUCT_VERSION}")
    set(PEL_VERSION_MODULE "${target}")
    set(rc ${dir}/version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/pelversion.rc.in ${rc} @ONLY)
  endif()
  add_custom_command(OUTPUT ${dir}/version.bin
                     COMMAND pelrc --version-block ${rc} ${dir}/version.bin
                     DEPENDS pelrc ${rc}
                     COMMENT "Version resource of ${target}" VERBATIM)
  add_custom_target(${target}_version DEPENDS ${dir}/version.bin)
  add_dependencies(${target} ${target}_version)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${dir}/version.bin)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${PEL_OBJCOPY} --add-section .pelversion=${dir}/version.bin
                             --set-section-flags .pelversion=readonly,contents $<TARGET_FILE:${target}>
                     VERBATIM)
endfunction()
