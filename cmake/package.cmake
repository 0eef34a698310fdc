# The installed package of the engine: `cmake --install` puts the model, rating and design
# libraries (the design layer: a refusal and the report rows in the rating screen's words, the factors AGMA 218.01's screens take as 1, life, reliability, the stresses at
# the load, tooth numbers and SI units), their headers (under include/mesher, the root their own
# includes are written from: "rating/rating.h")
# and mesherConfig.cmake in the prefix, so that a program says
#   find_package(mesher 1.1 REQUIRED)
#   target_link_libraries(app PRIVATE mesher::engine)
# and compiles with the options the results depend on. The component `engine` installs only this.
include(CMakePackageConfigHelpers)
target_link_libraries(mesher_engine INTERFACE mesher_design)
set_target_properties(mesher_design PROPERTIES EXPORT_NAME design)
set(MESHER_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/mesher)
install(TARGETS mesher_arithmetic mesher_model mesher_rating mesher_design mesher_engine
        EXPORT mesherTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT engine
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mesher)
foreach(layer IN ITEMS model rating design)
  install(DIRECTORY src/${layer}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mesher/${layer} COMPONENT engine
          FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/generated/model/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mesher/model COMPONENT engine)
install(EXPORT mesherTargets NAMESPACE mesher:: DESTINATION ${MESHER_PACKAGE_DIR} COMPONENT engine)
configure_package_config_file(cmake/mesherConfig.cmake.in ${PROJECT_BINARY_DIR}/package/mesherConfig.cmake
                              INSTALL_DESTINATION ${MESHER_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/mesherConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/mesherConfig.cmake ${PROJECT_BINARY_DIR}/package/mesherConfigVersion.cmake
        DESTINATION ${MESHER_PACKAGE_DIR} COMPONENT engine)
