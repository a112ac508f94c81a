# What `cmake --install` lays out: a runnable terminal under the prefix.
#
#   bin/vantoria[.exe]                     the host (component "terminal")
#   bin/resources/printer/printer.exe      the printer program, printer.json
#   bin/resources/printer/fonts/           and the receipt fonts, beside the
#                                          host as the host looks for them
#   bin/vantoria-operator[.exe]            the reference operator server
#                                          (component "operator")
#
# On Windows the host's and the printer's DLLs come along, and Qt's deploy
# step adds Qt's plugins, the web engine's process and resources and writes
# qt.conf. On Linux the libraries stay Debian's packages.
include(GNUInstallDirs)

set(VANTORIA_PRINTER_INSTALL_DIR "${CMAKE_INSTALL_BINDIR}/resources/printer")

if(WIN32)
  # The DLLs the programs link come from the folder of Qt's own (vcpkg's
  # bin/ holds every library it built); those of Windows itself are never
  # shipped. Names are matched in lower case, folders as Windows spells them.
  # (install() takes these before the destination's arguments.)
  set(VANTORIA_DLL_SEARCH
      DIRECTORIES "$<TARGET_FILE_DIR:Qt6::Core>"
      PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
      POST_EXCLUDE_REGEXES ".*/[Ss]ystem32/.*" ".*/[Ww][Ii][Nn][Dd][Oo][Ww][Ss]/[^/]*$")
  # The compiler's runtime goes beside each program, the host's and the
  # printer's, so that neither needs the runtime installed on its own.
  set(CMAKE_INSTALL_SYSTEM_RUNTIME_LIBS_SKIP TRUE)
  include(InstallRequiredSystemLibraries)
endif()

if(TARGET vantoria)
  if(WIN32)
    install(TARGETS vantoria RUNTIME_DEPENDENCY_SET vantoria_dlls
            RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT terminal)
    install(RUNTIME_DEPENDENCY_SET vantoria_dlls ${VANTORIA_DLL_SEARCH}
            RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT terminal)
    install(PROGRAMS ${CMAKE_INSTALL_SYSTEM_RUNTIME_LIBS} DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT terminal)
    # Qt 6.5 named the script's variable OUTPUT_SCRIPT; the deploy step for
    # Windows needs a Qt of its own anyway (vcpkg.json pins one).
    if(Qt6_VERSION VERSION_LESS 6.5)
      message(FATAL_ERROR "Deploying the host on Windows needs Qt 6.5 or newer (found ${Qt6_VERSION})")
    endif()
    qt_generate_deploy_app_script(TARGET vantoria OUTPUT_SCRIPT vantoria_deploy_script
                                  NO_TRANSLATIONS NO_COMPILER_RUNTIME)
    install(SCRIPT "${vantoria_deploy_script}" COMPONENT terminal)
  else()
    install(TARGETS vantoria RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT terminal)
  endif()
endif()

if(TARGET vantoria-printer)
  if(WIN32)
    install(TARGETS vantoria-printer RUNTIME_DEPENDENCY_SET printer_dlls
            RUNTIME DESTINATION "${VANTORIA_PRINTER_INSTALL_DIR}" COMPONENT terminal)
    install(RUNTIME_DEPENDENCY_SET printer_dlls ${VANTORIA_DLL_SEARCH}
            RUNTIME DESTINATION "${VANTORIA_PRINTER_INSTALL_DIR}" COMPONENT terminal)
    install(PROGRAMS ${CMAKE_INSTALL_SYSTEM_RUNTIME_LIBS} DESTINATION "${VANTORIA_PRINTER_INSTALL_DIR}"
            COMPONENT terminal)
    # An installed terminal prints on the PC's default printer: the program's
    # folder under Program Files is no place for receipt files.
    file(READ "${CMAKE_SOURCE_DIR}/printer/printer.json" printer_settings)
    string(REPLACE "\"output\": \"files\"" "\"output\": \"spooler\"" spooler_settings "${printer_settings}")
    if(spooler_settings STREQUAL printer_settings)
      message(FATAL_ERROR "printer/printer.json no longer names the files output the installer replaces")
    endif()
    file(WRITE "${CMAKE_BINARY_DIR}/installed/printer.json" "${spooler_settings}")
    install(FILES "${CMAKE_BINARY_DIR}/installed/printer.json" DESTINATION "${VANTORIA_PRINTER_INSTALL_DIR}"
            COMPONENT terminal)
  else()
    install(TARGETS vantoria-printer RUNTIME DESTINATION "${VANTORIA_PRINTER_INSTALL_DIR}" COMPONENT terminal)
    install(FILES "${CMAKE_SOURCE_DIR}/printer/printer.json" DESTINATION "${VANTORIA_PRINTER_INSTALL_DIR}"
            COMPONENT terminal)
  endif()
  # The build copies the receipt fonts beside the built program.
  install(DIRECTORY "${VANTORIA_DIST_DIR}/resources/printer/fonts" DESTINATION "${VANTORIA_PRINTER_INSTALL_DIR}"
          COMPONENT terminal)
endif()

if(TARGET vantoria-operator)
  install(TARGETS vantoria-operator RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT operator)
endif()
