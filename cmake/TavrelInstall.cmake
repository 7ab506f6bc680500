# Install rules: the libraries a game links and the channel module in one
# folder (the module loader looks beside the library for "ChannelModuleD.dll"),
# the headers under include/tavrel with the include paths the code uses, the
# plaza stand-in as tavrel-plaza, the resource pack under share/tavrel/res, and
# a CMake package and a pkg-config file for games.
include(CMakePackageConfigHelpers)

set(TAVREL_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/tavrel)
set(TAVREL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/tavrel)
set(TAVREL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrel)
set(TAVREL_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# What a game links, the library first.
set(TAVREL_LINKED_LIBRARIES TavrelD tavrel_engine tavrel_win tavrel_sound tavrel_crash tavrel_commonservice)
# What a game's headers need from the compiler.
set(TAVREL_CHARSET_OPTIONS -finput-charset=UTF-8 -fexec-charset=GBK)

install(TARGETS ${TAVREL_LINKED_LIBRARIES} ChannelModuleD LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS plaza RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ ${PROJECT_SOURCE_DIR}/platform/
        DESTINATION ${TAVREL_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/include/TavrelVersion.h DESTINATION ${TAVREL_INSTALL_INCLUDEDIR})

# The pack as resgen drew it, without resgen's own marker; crash reports of
# runs made inside it stay behind.
install(DIRECTORY ${TAVREL_RESOURCE_DIR}/ DESTINATION ${TAVREL_INSTALL_DATADIR}/res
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
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/TavrelConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/TavrelConfig.cmake ${PROJECT_BINARY_DIR}/package/TavrelConfigVersion.cmake
        DESTINATION ${TAVREL_INSTALL_CMAKEDIR})

file(RELATIVE_PATH TAVREL_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" TAVREL_PC_TO_PREFIX "${TAVREL_PC_TO_PREFIX}")
list(TRANSFORM TAVREL_LINKED_LIBRARIES PREPEND "-l" OUTPUT_VARIABLE TAVREL_PC_LIBS)
list(JOIN TAVREL_PC_LIBS " " TAVREL_PC_LIBS)
list(JOIN TAVREL_CHARSET_OPTIONS " " TAVREL_PC_CFLAGS)
configure_file(${PROJECT_SOURCE_DIR}/cmake/tavrel.pc.in ${PROJECT_BINARY_DIR}/package/tavrel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/tavrel.pc DESTINATION ${TAVREL_INSTALL_PKGCONFIGDIR})
