# cmake --install BUILD --prefix PREFIX lays out what a user runs:
#   PREFIX/bin      the programs, the shared libraries and the modules loaded
#                   by name, with their resources (one folder, as in the
#                   build: every file finds its neighbours through $ORIGIN)
#   PREFIX/medium   the installation medium (its programs find PREFIX/bin
#                   through $ORIGIN/../bin and $ORIGIN/../../bin)
#   PREFIX/share/polkit-1/actions   the platform's polkit action
#   PREFIX/share/pel/examples       the demo drawings
# Test programs, harnesses, benchmarks and test doubles stay in the build.
# The program list is also the table of docs/tests/help_check.sh.
set(PEL_INSTALLED_PROGRAMS
    cipdemo ddddump diskwright Elevrun lusetup peldevmode peldlg pelfaxsetup pelinstall pellu pelmgmtdemo
    pelpgs pelplat pelpnp pelprint pelprintui pelprops pelrc pelsetup pelskin_gallery pelspool pelview
    pelwizcat pelwizmarkup pelwizshadow rasterpam tiffjobdemo uplift wsdrunner wsdrunner64)
set(PEL_INSTALLED_PROGRAMS ${PEL_INSTALLED_PROGRAMS} CACHE INTERNAL "Programs that cmake --install lays out")
set(pel_install_patterns)
foreach(program ${PEL_INSTALLED_PROGRAMS})
  list(APPEND pel_install_patterns PATTERN ${program})
endforeach()
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/ DESTINATION bin USE_SOURCE_PERMISSIONS
        FILES_MATCHING ${pel_install_patterns} PATTERN "*.so" PATTERN "*.res" PATTERN "SUT.INI" PATTERN "setu_"
        PATTERN "pelsetup.xml"
        # Test doubles and the tests' own modules and resources.
        PATTERN "*test*" EXCLUDE PATTERN "*_double.so" EXCLUDE PATTERN "*_partial.so" EXCLUDE
        PATTERN "*fake*" EXCLUDE PATTERN "probe_*" EXCLUDE PATTERN "setupcore_*" EXCLUDE PATTERN "pel_re?drv.so" EXCLUDE
        PATTERN "Quaylib64.so" EXCLUDE PATTERN "drv_forward.so" EXCLUDE PATTERN "lu_papers_ui.so" EXCLUDE
        PATTERN "pelwiz_standin.so" EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/medium DESTINATION . USE_SOURCE_PERMISSIONS OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/platform/polkit/org.pelprint.platform.policy DESTINATION share/polkit-1/actions)
install(FILES ${PROJECT_SOURCE_DIR}/examples/demo.pgs ${PROJECT_SOURCE_DIR}/examples/demo-image.pgm
        DESTINATION share/pel/examples)
