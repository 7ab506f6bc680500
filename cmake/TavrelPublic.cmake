# What a game sees of the project: the staged public headers, the target
# Tavrel::Tavrel, and, inside a parent project, what find_package(Tavrel)
# gives there. The tree's own targets keep the src/ and platform/ roots.

# The headers a game includes; the stage adds every header they reach.
set(TAVREL_PUBLIC_HEADERS
  src/frame/GameFrameApp.h src/frame/GameFrameDlg.h src/frame/GameFrameScene.h src/frame/Chat.h
  src/frame/NetWork.h src/frame/IClientKernel.h src/frame/IClientKernelSink.h
  src/common/UserData.h src/common/GameProtocol.h src/common/PlazaProtocol.h src/common/RoomRules.h
  src/widgets/*.h
  src/actions/*.h
  platform/win/*.h
  platform/engine/*.h platform/engine/ui/*.h
  platform/sound/*.h)
# Implementation headers: no public header may reach one.
set(TAVREL_PRIVATE_HEADERS
  platform/engine/backend/*.h
  platform/channel/ChannelWire.h platform/channel/ChannelService.h
  src/frame/ClientKernel.h src/frame/ClientKernelSink.h src/frame/ProcessCommandLine.h src/frame/FrameTools.h
  src/common/ProtocolIO.h src/common/KernelLog.h
  src/widgets/ListText.h)

# Games include <tavrel/...> from here, never the tree's roots.
set(TAVREL_STAGED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
set(stage_settings ${PROJECT_BINARY_DIR}/package/stage-headers.cmake)
list(TRANSFORM TAVREL_PUBLIC_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE stage_public)
list(TRANSFORM TAVREL_PRIVATE_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE stage_private)
list(APPEND stage_public ${TAVREL_GENERATED_INCLUDE_DIR}/TavrelVersion.h)
file(CONFIGURE OUTPUT ${stage_settings} CONTENT [[
set(TAVREL_STAGE_ROOTS "@PROJECT_SOURCE_DIR@/src;@PROJECT_SOURCE_DIR@/platform;@TAVREL_GENERATED_INCLUDE_DIR@")
set(TAVREL_STAGE_PUBLIC "@stage_public@")
set(TAVREL_STAGE_PRIVATE "@stage_private@")
set(TAVREL_STAGE_OUT "@TAVREL_STAGED_INCLUDE_DIR@/tavrel")
]] @ONLY)

# Any header edit restages; the stage rewrites only what changed, so a game
# recompiles only for the headers it reads.
file(GLOB_RECURSE stage_inputs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/platform/*.h)
set(stage_stamp ${PROJECT_BINARY_DIR}/package/headers.stamp)
add_custom_command(
  OUTPUT ${stage_stamp}
  COMMAND ${CMAKE_COMMAND} -DSETTINGS=${stage_settings} -P ${PROJECT_SOURCE_DIR}/cmake/TavrelStageHeaders.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${stage_stamp}
  DEPENDS ${stage_inputs} ${TAVREL_GENERATED_INCLUDE_DIR}/TavrelVersion.h ${stage_settings}
          ${PROJECT_SOURCE_DIR}/cmake/TavrelStageHeaders.cmake
  COMMENT "Staging the public headers into ${TAVREL_STAGED_INCLUDE_DIR}/tavrel"
  VERBATIM)
add_custom_target(tavrel_headers ALL DEPENDS ${stage_stamp})

# What a game links. Only the library's link comes through (LINK_ONLY): the
# tree's include roots and warning flags stay with the tree. The channel
# module (loaded from the library's folder), the resource pack and the plaza
# stand-in are built before the game.
add_library(tavrel_game INTERFACE)
target_include_directories(tavrel_game INTERFACE $<BUILD_INTERFACE:${TAVREL_STAGED_INCLUDE_DIR}>)
target_compile_options(tavrel_game INTERFACE ${TAVREL_CHARSET_OPTIONS})
target_compile_features(tavrel_game INTERFACE cxx_std_17)
target_link_libraries(tavrel_game INTERFACE $<LINK_ONLY:TavrelD>)
if(TAVREL_SANITIZE)
  target_link_options(tavrel_game INTERFACE -fsanitize=address,undefined)
endif()
add_dependencies(tavrel_game tavrel_headers ChannelModuleD tavrel_resources tavrel_plaza)
add_library(Tavrel::Tavrel ALIAS tavrel_game)

# Inside a parent, find_package(Tavrel) finds this build (as FetchContent's
# OVERRIDE_FIND_PACKAGE would) and sets what the installed package sets, so
# one game CMakeLists.txt serves both. The folder is emptied at each configure.
if(NOT PROJECT_IS_TOP_LEVEL)
  set(redirects ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR})
  file(CONFIGURE OUTPUT ${redirects}/tavrel-extra.cmake CONTENT [[
# Tavrel built inside this project: Tavrel::Tavrel is its target.
set(Tavrel_RESOURCE_DIR "@TAVREL_RESOURCE_DIR@")
set(Tavrel_PLAZA_EXECUTABLE "@PROJECT_BINARY_DIR@/bin/tavrel-plaza")
]] @ONLY)
  if(NOT EXISTS ${redirects}/tavrel-config.cmake AND NOT EXISTS ${redirects}/TavrelConfig.cmake)
    file(WRITE ${redirects}/tavrel-config.cmake "include(\${CMAKE_CURRENT_LIST_DIR}/tavrel-extra.cmake)\n")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/TavrelConfigVersion.cmake.in ${redirects}/tavrel-config-version.cmake
                 @ONLY)
  # For a parent that links the target without find_package.
  set(Tavrel_RESOURCE_DIR "${TAVREL_RESOURCE_DIR}" CACHE INTERNAL "Tavrel's resource pack")
  set(Tavrel_PLAZA_EXECUTABLE "${PROJECT_BINARY_DIR}/bin/tavrel-plaza" CACHE INTERNAL "Tavrel's plaza stand-in")
endif()
