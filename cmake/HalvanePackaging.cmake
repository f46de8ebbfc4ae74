# Desktop integration and the Debian package: the menu entry, the icon in the hicolor theme, the
# AppStream metainfo, the udev rule for the FTDI radio transmitter, the manual pages, the
# package's copyright and changelog, and CPack's settings for halvane_<version>_<arch>.deb.
set(HALVANE_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/data/linux)

if(HALVANE_BUILD_GUI)
  install(FILES ${HALVANE_DESKTOP_DIR}/halvane.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${HALVANE_DESKTOP_DIR}/io.github.halvane.Halvane.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/data/halvane.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
# udev reads its rules below the system prefix (lib/udev/rules.d of /usr).
install(FILES ${HALVANE_DESKTOP_DIR}/60-halvane-ftdi.rules
        DESTINATION lib/udev/rules.d)

# Manual pages and the package documents are installed compressed, without time stamps.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(HALVANE_MAN_PAGES halvane-cli.1 halvane-sign-sim.1)
if(HALVANE_BUILD_GUI)
  list(APPEND HALVANE_MAN_PAGES halvane.1)
endif()
set(HALVANE_COMPRESSED_DOCS)
foreach(page ${HALVANE_MAN_PAGES})
  set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "${GZIP_PROGRAM} -9n -c '${CMAKE_SOURCE_DIR}/data/man/${page}' > '${out}'"
    DEPENDS ${CMAKE_SOURCE_DIR}/data/man/${page}
    VERBATIM)
  list(APPEND HALVANE_COMPRESSED_DOCS ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/package-docs/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package-docs
  COMMAND sh -c "${GZIP_PROGRAM} -9n -c '${HALVANE_DESKTOP_DIR}/changelog' > '${changelog}'"
  DEPENDS ${HALVANE_DESKTOP_DIR}/changelog
  VERBATIM)
list(APPEND HALVANE_COMPRESSED_DOCS ${changelog})
add_custom_target(halvane_compressed_docs ALL DEPENDS ${HALVANE_COMPRESSED_DOCS})
install(FILES ${changelog} ${HALVANE_DESKTOP_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/halvane)

# The window test of the previews reads the generated data.
if(TARGET gui_PreviewFilesTest)
  add_dependencies(gui_PreviewFilesTest halvane_data)
endif()

# The files a desktop reads are checked by the tools that desktops use.
if(HALVANE_BUILD_TESTS AND HALVANE_BUILD_GUI)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME data.desktop-file
             COMMAND ${DESKTOP_FILE_VALIDATE} ${HALVANE_DESKTOP_DIR}/halvane.desktop)
    set_tests_properties(data.desktop-file PROPERTIES LABELS unit)
  endif()
  find_program(APPSTREAMCLI appstreamcli)
  if(APPSTREAMCLI)
    add_test(NAME data.metainfo
             COMMAND ${APPSTREAMCLI} validate --no-net
                     ${HALVANE_DESKTOP_DIR}/io.github.halvane.Halvane.metainfo.xml)
    set_tests_properties(data.metainfo PROPERTIES LABELS unit)
  endif()
endif()

# halvane_<version>_<arch>.deb; the dependencies come from the shared libraries the programs
# use (dpkg-shlibdeps, run by the project configuration file on the three programs).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME halvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvenna")
set(CPACK_PACKAGE_CONTACT "Halvane maintainers <halvane@orvenna.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "program LED pharmacy-cross signs")
set(CPACK_PACKAGE_DESCRIPTION
    "Halvane composes the normal and the on-duty display programs of LED
pharmacy-cross signs, previews them on a model of the cross, and sends them
with the clock, the brightness and the opening hours over a USB radio
transmitter (an FTDI serial adapter).
.
The package also holds halvane-cli, for scripts and diagnostics, and
halvane-sign-sim, an emulated sign on a pseudo-terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(HALVANE_PACKAGE_PROGRAMS "$<TARGET_FILE:halvane-cli>;$<TARGET_FILE:halvane-sign-sim>")
if(HALVANE_BUILD_GUI)
  string(APPEND HALVANE_PACKAGE_PROGRAMS ";$<TARGET_FILE:halvane>")
endif()
string(REPLACE ";" " " HALVANE_PACKAGE_PROGRAMS "${HALVANE_PACKAGE_PROGRAMS}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/CPackProjectConfig.cmake.in
               ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake.gen @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake
     INPUT ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake.gen)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.orvenna.example/halvane")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
if(HALVANE_BUILD_GUI)
  # Qt loads the SVG pictures (icon, flags) through plugins that no program links against.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mdbtools")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
