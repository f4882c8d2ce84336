# Installation: the public headers, the shared library, a CMake package
# (find_package(vorlix_graph CONFIG) gives vorlix::graph) with its version file,
# and vorlix_graph.pc, under the GNU install directories (the multiarch library
# directory under /usr). The CMake package's paths are relative to the install
# prefix; the .pc file is written at install time with the prefix installed
# to, so pkg-config prints plain paths.
include(CMakePackageConfigHelpers)

set(VORLIX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vorlix_graph)

target_compile_features(vorlix_graph INTERFACE cxx_std_17)
set_target_properties(vorlix_graph PROPERTIES EXPORT_NAME graph)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vorlix DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS vorlix_graph EXPORT vorlix_graph_targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT vorlix_graph_targets NAMESPACE vorlix:: FILE vorlix_graph_targets.cmake
        DESTINATION ${VORLIX_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vorlix_graph-config.cmake.in
    ${PROJECT_BINARY_DIR}/vorlix_graph-config.cmake
    INSTALL_DESTINATION ${VORLIX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vorlix_graph-config-version.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vorlix_graph-config.cmake
              ${PROJECT_BINARY_DIR}/vorlix_graph-config-version.cmake
        DESTINATION ${VORLIX_CMAKE_DIR})

# Absolute directories stay as they are; relative ones are under the prefix.
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(VORLIX_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(VORLIX_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
set(VORLIX_PC_PREFIX "@VORLIX_PC_PREFIX@")  # filled in at install time
configure_file(${CMAKE_CURRENT_LIST_DIR}/vorlix_graph.pc.in
               ${PROJECT_BINARY_DIR}/vorlix_graph.pc.in @ONLY)
install(CODE "
  set(VORLIX_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/vorlix_graph.pc.in\"
                 \"${PROJECT_BINARY_DIR}/installed/vorlix_graph.pc\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/installed/vorlix_graph.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
