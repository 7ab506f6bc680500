# cmake -DSETTINGS=FILE -P TavrelStageHeaders.cmake
#
# Stages the headers a game may include into one folder (include/tavrel): the
# public headers and every header they reach, each project include rewritten
# relative to the including header ("../common/UserData.h"), so a game's own
# file of the same name can never stand in for one of the library's. Fails,
# naming the chain, when a public header reaches a private one or a header the
# include roots do not hold. Writes only the files whose text changed and
# removes staged files no public header reaches any more.
#
# SETTINGS sets:
#   TAVREL_STAGE_ROOTS    include roots, in the order the tree's own build searches them
#   TAVREL_STAGE_PUBLIC   globs of the public headers
#   TAVREL_STAGE_PRIVATE  globs of headers that stay in the tree
#   TAVREL_STAGE_OUT      the staged folder
cmake_minimum_required(VERSION 3.25)
if(NOT SETTINGS)
  message(FATAL_ERROR "usage: cmake -DSETTINGS=FILE -P TavrelStageHeaders.cmake")
endif()
include(${SETTINGS})

# The root-relative name of an absolute path, or "" when no root holds it.
function(tavrel_root_name path out)
  set(name "")
  foreach(root IN LISTS TAVREL_STAGE_ROOTS)
    cmake_path(IS_PREFIX root "${path}" NORMALIZE inside)
    if(inside)
      file(RELATIVE_PATH name "${root}" "${path}")
      break()
    endif()
  endforeach()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The file a root-relative name stands for; fails when two roots hold it, as
# the tree's build and a game's could then read different files.
function(tavrel_find_in_roots name out)
  set(found "")
  foreach(root IN LISTS TAVREL_STAGE_ROOTS)
    if(EXISTS "${root}/${name}" AND NOT IS_DIRECTORY "${root}/${name}")
      if(found)
        message(FATAL_ERROR "Tavrel headers: \"${name}\" is both ${found} and ${root}/${name}")
      endif()
      set(found "${root}/${name}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(private_files)
foreach(pattern IN LISTS TAVREL_STAGE_PRIVATE)
  file(GLOB matched "${pattern}")
  list(APPEND private_files ${matched})
endforeach()

set(queue)
foreach(pattern IN LISTS TAVREL_STAGE_PUBLIC)
  file(GLOB matched "${pattern}")
  foreach(file IN LISTS matched)
    if(NOT file IN_LIST private_files)
      list(APPEND queue "${file}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES queue)
# Breadth first over the includes: seen[i] was first reached from via[i] ("-"
# for a public header).
set(seen ${queue})
set(via)
foreach(file IN LISTS queue)
  list(APPEND via "-")
endforeach()

set(staged)
while(queue)
  list(POP_FRONT queue file)
  tavrel_root_name("${file}" name)
  if(name STREQUAL "")
    message(FATAL_ERROR "Tavrel headers: ${file} is under no include root (${TAVREL_STAGE_ROOTS})")
  endif()
  list(APPEND staged "${name}")
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name_folder "${name}" DIRECTORY)

  file(READ "${file}" text)
  # A leading newline lets every directive be matched from a line start.
  set(text "\n${text}")
  string(REGEX MATCHALL "\n[ \t]*#[ \t]*include[ \t]*[<\"][^\">\n]+[\">]" directives "${text}")
  list(REMOVE_DUPLICATES directives)
  foreach(directive IN LISTS directives)
    string(REGEX REPLACE "^.*[<\"]([^\">]+)[\">]$" "\\1" target "${directive}")
    string(REGEX MATCH "<" angled "${directive}")
    set(reached "")
    set(rewrite "")
    if(NOT angled AND EXISTS "${folder}/${target}" AND NOT IS_DIRECTORY "${folder}/${target}")
      # Already relative to the header itself.
      get_filename_component(reached "${folder}/${target}" ABSOLUTE)
    else()
      tavrel_find_in_roots("${target}" reached)
      if(reached)
        set(rewrite ON)
      elseif(NOT angled)
        message(FATAL_ERROR "Tavrel headers: ${file} includes \"${target}\", which no include root holds")
      endif()
    endif()
    if(NOT reached)
      continue() # a system header
    endif()

    if(reached IN_LIST private_files)
      set(chain "${reached}")
      set(step "${file}")
      while(NOT step STREQUAL "-")
        list(PREPEND chain "${step}")
        list(FIND seen "${step}" at)
        list(GET via ${at} step)
      endwhile()
      list(JOIN chain "\n  -> " chain)
      message(FATAL_ERROR "Tavrel headers: a public header reaches a header that stays in the tree:\n  ${chain}\n"
                          "Make the private header public, or keep it out of the public one.")
    endif()
    if(rewrite)
      tavrel_root_name("${reached}" reached_name)
      file(RELATIVE_PATH relative "${TAVREL_STAGE_OUT}/${name_folder}" "${TAVREL_STAGE_OUT}/${reached_name}")
      string(REGEX REPLACE "[<\"][^\">]+[\">]$" "\"${relative}\"" rewritten "${directive}")
      string(REPLACE "${directive}" "${rewritten}" text "${text}")
    endif()
    if(NOT reached IN_LIST seen)
      list(APPEND seen "${reached}")
      list(APPEND via "${file}")
      list(APPEND queue "${reached}")
    endif()
  endforeach()

  string(SUBSTRING "${text}" 1 -1 text)
  set(out "${TAVREL_STAGE_OUT}/${name}")
  set(old "")
  if(EXISTS "${out}")
    file(READ "${out}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${out}" "${text}")
  endif()
endwhile()

# What no public header reaches any more goes.
file(GLOB_RECURSE present RELATIVE "${TAVREL_STAGE_OUT}" "${TAVREL_STAGE_OUT}/*")
foreach(name IN LISTS present)
  if(NOT name IN_LIST staged)
    file(REMOVE "${TAVREL_STAGE_OUT}/${name}")
  endif()
endforeach()
list(LENGTH staged count)
message(STATUS "Tavrel headers: ${count} staged in ${TAVREL_STAGE_OUT}")
