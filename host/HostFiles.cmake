# The host's readers of outside files, with Qt Core only: the interface file
# set (paths of page requests) and the installation's config.json. The fuzz
# targets build them without the rest of the host.
add_library(vantoria_host_files STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/lib/FileSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/lib/InstallationConfig.cpp
)
target_include_directories(vantoria_host_files PUBLIC ${CMAKE_CURRENT_LIST_DIR}/src/lib)
target_link_libraries(vantoria_host_files PUBLIC Qt6::Core)
