# The counter's installer: `cpack` in a Windows build makes an NSIS
# installer of the "terminal" component (the host, Qt's deploy step, the
# printer program with its printer.json and fonts), never the operator
# server.
#
# It installs per machine (the installer asks for an administrator, the
# shortcuts go to every user's Start menu and desktop) under
# Program Files\Vantoria. Uninstalling removes what it installed and keeps
# each user's counter data (the local database, config.json and the web
# view's storage under %APPDATA% and %LOCALAPPDATA%): it asks whether to
# delete them too, for the user who runs it, and a silent uninstall (/S)
# keeps them.
set(CPACK_VERBATIM_VARIABLES ON) # the values below reach NSIS as written
set(CPACK_PACKAGE_NAME "${VANTORIA_PRODUCT_NAME}")
set(CPACK_PACKAGE_VENDOR "${VANTORIA_PRODUCT_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VANTORIA_PRODUCT_NAME} counter terminal")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${VANTORIA_PRODUCT_NAME}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${VANTORIA_PRODUCT_NAME}")
set(CPACK_PACKAGE_FILE_NAME "${VANTORIA_PRODUCT_NAME}-${PROJECT_VERSION}-windows-x64")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};terminal;/")

set(CPACK_GENERATOR NSIS)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "${VANTORIA_PRODUCT_NAME}")
set(CPACK_NSIS_PACKAGE_NAME "${VANTORIA_PRODUCT_NAME}")
set(CPACK_NSIS_MUI_ICON "${VANTORIA_ICON}")
set(CPACK_NSIS_MUI_UNIICON "${VANTORIA_ICON}")
set(vantoria_installed_host "${CMAKE_INSTALL_BINDIR}\\vantoria.exe")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${vantoria_installed_host}")

# The Start-menu shortcut: CPack links each listed executable of
# CPACK_NSIS_EXECUTABLES_DIRECTORY.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY "${CMAKE_INSTALL_BINDIR}")
set(CPACK_PACKAGE_EXECUTABLES "vantoria;${VANTORIA_PRODUCT_NAME}")
# The desktop shortcut, made here rather than through CPack's own option,
# which depends on a page the installer shows only when it offers to change
# PATH.
set(vantoria_desktop_link "$DESKTOP\\${VANTORIA_PRODUCT_NAME}.lnk")
set(CPACK_NSIS_CREATE_ICONS_EXTRA "CreateShortCut '${vantoria_desktop_link}' '$INSTDIR\\${vantoria_installed_host}'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '${vantoria_desktop_link}'")

# Counter data belongs to the user (UserFolders.cpp); the uninstaller runs
# with the shell folders of all users, so it switches to the current user's
# for the question and back after.
set(vantoria_data_question
    "Also delete this Windows user's counter data: the local database (with tickets not yet settled), config.json and the pages' storage? Choose No to keep them for a later installation.")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "SetShellVarContext current
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 `${vantoria_data_question}` /SD IDNO IDNO vantoria_keep_data
  RMDir /r '$APPDATA\\${VANTORIA_IDENTIFIER}'
  RMDir /r '$LOCALAPPDATA\\${VANTORIA_IDENTIFIER}'
  vantoria_keep_data:
  SetShellVarContext all")

include(CPack)
