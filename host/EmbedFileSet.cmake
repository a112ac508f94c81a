# Builds a host executable, placed in OUTPUT_DIR, that serves the files under
# fileset_dir from memory. WITH_WEB_LIBRARIES also embeds the pinned web
# libraries from node_modules at the paths the pages load them from, and the
# pages' utility classes compiled by the Tailwind command line.
include(${CMAKE_SOURCE_DIR}/src/web-libraries.cmake)
find_program(NODE_EXECUTABLE node REQUIRED)

function(vantoria_add_host target fileset_dir)
  cmake_parse_arguments(ARG "WITH_WEB_LIBRARIES" "OUTPUT_DIR" "" ${ARGN})
  add_executable(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/src/main.cpp)
  target_link_libraries(${target} PRIVATE vantoria_host_lib)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIR}")
  if(WIN32)
    vantoria_add_windows_resources(${target})
  endif()

  file(GLOB_RECURSE own_files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${fileset_dir}/*")
  list(FILTER own_files EXCLUDE REGEX "\\.cmake$")
  set(embedded ${own_files})
  foreach(file IN LISTS own_files)
    file(RELATIVE_PATH alias "${fileset_dir}" "${file}")
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${alias}")
  endforeach()

  if(ARG_WITH_WEB_LIBRARIES)
    foreach(entry IN LISTS VANTORIA_WEB_LIBRARY_FILES)
      string(REPLACE "=" ";" pair "${entry}")
      list(GET pair 0 alias)
      list(GET pair 1 origin)
      set(origin "${VANTORIA_NODE_MODULES}/${origin}")
      if(NOT EXISTS "${origin}")
        message(FATAL_ERROR "${origin} is missing: run 'npm ci' in ${CMAKE_SOURCE_DIR} first")
      endif()
      # One node_modules file may serve under two paths; give each its own copy.
      set(copy "${CMAKE_CURRENT_BINARY_DIR}/${target}-web/${alias}")
      configure_file("${origin}" "${copy}" COPYONLY)
      set_source_files_properties("${copy}" PROPERTIES QT_RESOURCE_ALIAS "${alias}")
      list(APPEND embedded "${copy}")
    endforeach()

    set(styles "${CMAKE_CURRENT_BINARY_DIR}/${target}-web/${VANTORIA_COMPILED_STYLES}")
    file(GLOB_RECURSE style_users CONFIGURE_DEPENDS "${fileset_dir}/*.html" "${fileset_dir}/*.js")
    add_custom_command(OUTPUT "${styles}"
      COMMAND ${NODE_EXECUTABLE} "${VANTORIA_NODE_MODULES}/tailwindcss/lib/cli.js" --config "${VANTORIA_TAILWIND_CONFIG}"
              --input "${VANTORIA_TAILWIND_INPUT}" --output "${styles}" --minify
      DEPENDS "${VANTORIA_TAILWIND_CONFIG}" "${VANTORIA_TAILWIND_INPUT}" ${style_users}
      COMMENT "Compiling the pages' utility classes for ${target}"
      VERBATIM)
    set_source_files_properties("${styles}" PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS "${VANTORIA_COMPILED_STYLES}")
    list(APPEND embedded "${styles}")
  endif()

  qt_add_resources(${target} "${target}_fileset" PREFIX "/fileset" FILES ${embedded})
endfunction()
