# cmake -DBUILD_DIR=DIR -P TavrelUninstall.cmake: removes every file that the
# last `cmake --install DIR` (whole or by component) listed in DIR's
# install_manifest*.txt, honouring DESTDIR as the install did, then the
# folders of the package's own that are left empty. Says what it removed and
# what was already gone.
cmake_minimum_required(VERSION 3.25)
file(GLOB manifests "${BUILD_DIR}/install_manifest.txt" "${BUILD_DIR}/install_manifest_*.txt")
if(NOT manifests)
  message(FATAL_ERROR "Tavrel uninstall: ${BUILD_DIR} has no install_manifest.txt (nothing was installed from it)")
endif()

set(files)
foreach(manifest IN LISTS manifests)
  file(STRINGS "${manifest}" listed)
  list(APPEND files ${listed})
endforeach()
list(REMOVE_DUPLICATES files)

set(removed 0)
set(folders)
foreach(file IN LISTS files)
  set(path "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    file(REMOVE "${path}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
      message(SEND_ERROR "Tavrel uninstall: could not remove ${path}")
    else()
      math(EXPR removed "${removed} + 1")
    endif()
  else()
    message(STATUS "Tavrel uninstall: already gone: ${path}")
  endif()
  get_filename_component(folder "${path}" DIRECTORY)
  list(APPEND folders "${folder}")
endforeach()

# Only folders named after the package (include/tavrel, share/tavrel,
# lib/cmake/Tavrel and what they hold) go with it; lib/ or bin/ stay.
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  while(folder MATCHES "/(tavrel|Tavrel)(/|$)")
    file(GLOB left "${folder}/*" "${folder}/.*")
    if(left OR NOT IS_DIRECTORY "${folder}")
      break()
    endif()
    file(REMOVE_RECURSE "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
message(STATUS "Tavrel uninstall: removed ${removed} files")
