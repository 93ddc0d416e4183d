# What a laboratory installs: the programs in their program folder /opt/weighstation (where the
# station also looks for Software.ini, site.ini and images/), a command for each in /usr/bin, the
# desktop entry, the kiosk's user unit and the documentation; `cpack -G DEB` in the build folder
# makes the Debian package of it.
set(WS_PROGRAM_FOLDER opt/weighstation)
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX / CACHE PATH "Root of the installation (the package's layout under it)" FORCE)
endif()

# `cmake --build build --target programs` builds what the station needs to run, without the tests.
add_custom_target(programs)

# ws_program(TARGET): a program that the package ships, with its command in /usr/bin.
function(ws_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${WS_PROGRAM_FOLDER})
  set(link ${PROJECT_BINARY_DIR}/commands/${target})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/commands)
  file(CREATE_LINK ../../${WS_PROGRAM_FOLDER}/${target} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION usr/bin)
  add_dependencies(programs ${target})
endfunction()

# The laboratory's own pictures, when it gives the program folder any.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/images/ DESTINATION ${WS_PROGRAM_FOLDER}/images OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/weighstation.desktop DESTINATION usr/share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/weighstation.service DESTINATION usr/lib/systemd/user)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/deployment.md
              ${PROJECT_SOURCE_DIR}/docs/operator-scripts.md ${PROJECT_SOURCE_DIR}/docs/balance-sim.md
              ${PROJECT_SOURCE_DIR}/docs/labdb-serve.md
        DESTINATION usr/share/doc/weighstation)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME weighstation)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Weighing station of the used-oil analysis laboratory")
set(CPACK_PACKAGE_DESCRIPTION "The touch-screen program that weighs the samples of a rack on a serial balance and writes the weights to the laboratory database, with the balance simulator and the embedded database tool.")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Laboratory IT <lab-it@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link come from dpkg-shlibdeps; these are loaded at run time: the
# FreeTDS ODBC driver that unixODBC opens, and Qt's platform plugins (the screen).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tdsodbc, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "unixodbc, fonts-dejavu-core")
include(CPack)
