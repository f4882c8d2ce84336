# Installation: the public headers, the shared library, a CMake package
# (find_package(vorlix_graph CONFIG) gives vorlix::graph) with its version file,
# and vorlix_graph.pc. Paths in both package files are relative to the install
# prefix, so an installed tree can be moved.
include(CMakePackageConfigHelpers)

set(VORLIX_CMAKE_DIR lib/cmake/vorlix_graph)

target_compile_features(vorlix_graph INTERFACE cxx_std_17)
set_target_properties(vorlix_graph PROPERTIES EXPORT_NAME graph)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vorlix DESTINATION include)
install(TARGETS vorlix_graph EXPORT vorlix_graph_targets
        LIBRARY DESTINATION lib)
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

configure_file(${CMAKE_CURRENT_LIST_DIR}/vorlix_graph.pc.in
               ${PROJECT_BINARY_DIR}/vorlix_graph.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vorlix_graph.pc DESTINATION lib/pkgconfig)
