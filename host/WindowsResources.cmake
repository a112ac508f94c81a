# The Windows resources of a host executable: the program's icon and a
# version resource from the project's version.

# Writes the resource script of target's executable; its path goes to out_var.
function(vantoria_windows_resource_file target out_var)
  set(VANTORIA_EXECUTABLE_NAME "${target}")
  set(VANTORIA_ICON_FILE "${VANTORIA_ICON}")
  set(resource_file "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/resources/vantoria.rc.in" "${resource_file}" @ONLY)
  set(${out_var} "${resource_file}" PARENT_SCOPE)
endfunction()

# Makes target a windowed Windows program (no console window) with those
# resources.
function(vantoria_add_windows_resources target)
  vantoria_windows_resource_file(${target} resource_file)
  target_sources(${target} PRIVATE "${resource_file}")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()
