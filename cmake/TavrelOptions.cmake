# Narrow literals reach the program in the Windows ANSI code page (GBK): the
# tree and every game built on it compile with these.
set(TAVREL_CHARSET_OPTIONS -finput-charset=UTF-8 -fexec-charset=GBK)

# Flags every target of the project carries: link `tavrel_options`.
add_library(tavrel_options INTERFACE)
target_compile_options(tavrel_options INTERFACE -Wall -Wextra ${TAVREL_CHARSET_OPTIONS})
if(TAVREL_SANITIZE)
  target_compile_options(tavrel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(tavrel_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds each listed folder that holds a CMakeLists.txt.
function(tavrel_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# tavrel_add_test(NAME name SOURCES ... LIBS ...): one GoogleTest executable
# registered with CTest, run from the build's bin folder.
function(tavrel_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/ThirdPartyLeaks.cpp)
  target_link_libraries(${T_NAME} PRIVATE tavrel_options ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/bin
    # Two properties, one value each: a list value would be split by the discovery.
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()

# tavrel_glob_sources(VAR dir...): the .cpp files of the given folders, re-globbed
# on every build so that new files are picked up without editing a list.
function(tavrel_glob_sources var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${var} ${result} PARENT_SCOPE)
endfunction()
