# The operator server as a Debian package: `cpack -G DEB` in a Linux build
# makes vantoria-operator_<version>_<arch>.deb of the "operator" component
# alone (the host is never packaged here, nor built by packaging):
#
#   /usr/bin/vantoria-operator
#   /usr/lib/systemd/system/vantoria-operator.service  its own system user,
#                                                   made by postinst
#   /etc/vantoria-operator/options                  the options of `serve`
#                                                   (a conffile)
#   /usr/share/vantoria-operator/office/            the back office's pages
#
# The store lives in the service's state directory, /var/lib/vantoria-operator,
# which the package never removes.
set(vantoria_deploy "${CMAKE_SOURCE_DIR}/server/deploy")

if(TARGET vantoria-operator)
  install(FILES "${vantoria_deploy}/vantoria-operator.service" DESTINATION lib/systemd/system COMPONENT operator)
  # Absolute: the options belong in /etc whatever the prefix.
  install(FILES "${vantoria_deploy}/options" DESTINATION /etc/vantoria-operator COMPONENT operator)
  # The back office's pages as the build makes them (with their compiled
  # stylesheet); the options name the folder.
  install(DIRECTORY "${VANTORIA_DIST_DIR}/office" DESTINATION "${CMAKE_INSTALL_DATADIR}/vantoria-operator"
          COMPONENT operator)
endif()

# cpack packages what is built already: its "preinstall" step would build
# everything first (the host too, in a full build).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME vantoria-operator)
set(CPACK_PACKAGE_VENDOR "${VANTORIA_PRODUCT_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VANTORIA_PRODUCT_NAME} operator server")
set(CPACK_PACKAGE_DESCRIPTION
    "The operator's server of the ${VANTORIA_PRODUCT_NAME} counter terminals: the Counter API, the live channel and the back office, on a SQLite or PostgreSQL store.")
set(CPACK_PACKAGE_CONTACT "${VANTORIA_PRODUCT_NAME} <operator@vantoria.invalid>")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};operator;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_WARN_ON_ABSOLUTE_INSTALL_DESTINATION OFF)
set(CPACK_STRIP_FILES ON) # a program without its debugging sections, as Debian ships them

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # libsqlite3, libpq, libsodium, ... as dpkg-shlibdeps finds them
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${vantoria_deploy}/debian/conffiles;${vantoria_deploy}/debian/postinst;${vantoria_deploy}/debian/prerm;${vantoria_deploy}/debian/postrm")

include(CPack)
