# The include matrix between the top folders of src/, from the #include lines: which folder
# includes which, and how often. Fails when two folders include each other (a loop) and when
# the print engine (src/printing) includes anything but src/common and src/platform.
#
#   cmake -DSRC=<checkout>/src -P scripts/include-matrix.cmake
#
# An include names a file relative to src/ ("common/Money.h") or to the including file's own
# folder; includes that resolve to neither (system headers, resources/) are not counted.
cmake_minimum_required(VERSION 3.25)
if(NOT SRC)
  get_filename_component(SRC "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)
endif()

# Folders whose code stands apart from the program's (its own executable) are left out.
set(HB_APART updater)
# What the print engine may include besides itself.
set(HB_ENGINE printing)
set(HB_ENGINE_MAY common platform)

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(tops "")
set(problems "")
foreach(f IN LISTS files)
  string(REGEX MATCH "^[^/]+" from "${f}")
  if(from IN_LIST HB_APART OR from STREQUAL f)
    continue()
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  file(STRINGS "${SRC}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" inc "${line}")
    if(EXISTS "${SRC}/${inc}")
      set(target "${inc}")
    elseif(EXISTS "${SRC}/${dir}/${inc}")
      cmake_path(NORMAL_PATH "${dir}/${inc}" OUTPUT_VARIABLE target)
    else()
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" to "${target}")
    if(to STREQUAL from OR to STREQUAL target)
      continue()
    endif()
    list(APPEND tops ${from} ${to})
    if(NOT DEFINED n_${from}_${to})
      set(n_${from}_${to} 0)
      set(first_${from}_${to} "${f} -> ${target}")
    endif()
    math(EXPR n_${from}_${to} "${n_${from}_${to}} + 1")
    if(from STREQUAL HB_ENGINE AND NOT to IN_LIST HB_ENGINE_MAY)
      list(APPEND problems "the print engine includes ${to}: ${f} -> ${target}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES tops)
list(SORT tops)

foreach(a IN LISTS tops)
  set(row "")
  foreach(b IN LISTS tops)
    if(DEFINED n_${a}_${b})
      string(APPEND row " ${b}(${n_${a}_${b}})")
      if(DEFINED n_${b}_${a} AND a STRLESS b)
        list(APPEND problems
             "${a} and ${b} include each other: ${first_${a}_${b}} and ${first_${b}_${a}}")
      endif()
    endif()
  endforeach()
  message(STATUS "${a} ->${row}")
endforeach()

if(problems)
  list(REMOVE_DUPLICATES problems)
  foreach(p IN LISTS problems)
    message(SEND_ERROR "${p}")
  endforeach()
  message(FATAL_ERROR "includes must point down only (see the README's Layout)")
endif()
