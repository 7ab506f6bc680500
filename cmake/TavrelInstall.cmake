# Install rules: the libraries a game links and the channel module in one
# folder (the module loader looks beside the library for "ChannelModuleD.dll"),
# the staged public headers under include/tavrel, the plaza stand-in as
# tavrel-plaza, the resource pack under share/tavrel/res, and a CMake package
# and a pkg-config file for games. Component Runtime is what a game needs to
# run; Development adds what it needs to be built.
include(CMakePackageConfigHelpers)

set(TAVREL_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/tavrel)
set(TAVREL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/tavrel)
set(TAVREL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrel)
set(TAVREL_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# What a game links, the library first.
set(TAVREL_LINKED_LIBRARIES TavrelD tavrel_engine tavrel_win tavrel_sound tavrel_crash tavrel_commonservice)

# The versioned libraries' plain .so links are only for linking a game.
install(TARGETS ${TAVREL_LINKED_LIBRARIES}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development)
install(TARGETS ChannelModuleD LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime)
install(TARGETS tavrel_plaza RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

# The headers as staged: only what the public headers reach, with their
# includes relative to each other.
install(DIRECTORY ${TAVREL_STAGED_INCLUDE_DIR}/tavrel/ DESTINATION ${TAVREL_INSTALL_INCLUDEDIR} COMPONENT Development)

# The pack as resgen drew it, without resgen's own marker; crash reports of
# runs made inside it stay behind.
install(DIRECTORY ${TAVREL_RESOURCE_DIR}/ DESTINATION ${TAVREL_INSTALL_DATADIR}/res COMPONENT Runtime
        PATTERN ".tavrel-pack" EXCLUDE PATTERN "errRpt" EXCLUDE)

# The package files find the prefix from where they are installed, so an
# installed tree can be moved as a whole.
set(TAVREL_CONFIG_LIBRARIES)
foreach(lib IN LISTS TAVREL_LINKED_LIBRARIES)
  if(NOT lib STREQUAL "TavrelD")
    list(APPEND TAVREL_CONFIG_LIBRARIES "\${PACKAGE_PREFIX_DIR}/${CMAKE_INSTALL_LIBDIR}/lib${lib}.so")
  endif()
endforeach()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TavrelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/TavrelConfig.cmake
  INSTALL_DESTINATION ${TAVREL_INSTALL_CMAKEDIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/TavrelConfigVersion.cmake.in
               ${PROJECT_BINARY_DIR}/package/TavrelConfigVersion.cmake @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/TavrelConfig.cmake ${PROJECT_BINARY_DIR}/package/TavrelConfigVersion.cmake
        DESTINATION ${TAVREL_INSTALL_CMAKEDIR} COMPONENT Development)

file(RELATIVE_PATH TAVREL_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" TAVREL_PC_TO_PREFIX "${TAVREL_PC_TO_PREFIX}")
list(TRANSFORM TAVREL_LINKED_LIBRARIES PREPEND "-l" OUTPUT_VARIABLE TAVREL_PC_LIBS)
list(JOIN TAVREL_PC_LIBS " " TAVREL_PC_LIBS)
list(JOIN TAVREL_CHARSET_OPTIONS " " TAVREL_PC_CFLAGS)
configure_file(${PROJECT_SOURCE_DIR}/cmake/tavrel.pc.in ${PROJECT_BINARY_DIR}/package/tavrel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/tavrel.pc DESTINATION ${TAVREL_INSTALL_PKGCONFIGDIR} COMPONENT Development)

# `cmake --build build --target uninstall` removes what the last
# `cmake --install build` listed in install_manifest.txt (tavrel_uninstall
# inside a parent project).
if(PROJECT_IS_TOP_LEVEL)
  set(uninstall_target uninstall)
else()
  set(uninstall_target tavrel_uninstall)
endif()
add_custom_target(${uninstall_target}
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/TavrelUninstall.cmake
  COMMENT "Removing the files the last install listed"
  VERBATIM)
