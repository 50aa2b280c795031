# Checks that the core folders stay free of windows: no file of theirs may
# include a header of Qt's Widgets, PrintSupport or Charts modules, nor a
# header of the window folders (toolkit/, windows/, app/).
#
#   cmake -DSRC=<source root> -DDIRS=<core folders> -DQT_DIRS=<module header
#         folders> -P CheckCoreIncludes.cmake
#
# DIRS and QT_DIRS are lists separated by ";" or "|".
#
# Prints one line per forbidden include ("<file>:<line>: <include>") and
# fails when there is one.
cmake_minimum_required(VERSION 3.25)
if(NOT SRC OR NOT DIRS OR NOT QT_DIRS)
  message(FATAL_ERROR "CheckCoreIncludes: SRC, DIRS and QT_DIRS are required")
endif()
string(REPLACE "|" ";" DIRS "${DIRS}")
string(REPLACE "|" ";" QT_DIRS "${QT_DIRS}")

# The header names of the forbidden modules (QWidget, qwidget.h, ...).
set(forbidden_names)
foreach(qdir ${QT_DIRS})
  if(NOT IS_DIRECTORY "${qdir}")
    message(FATAL_ERROR "CheckCoreIncludes: no header folder ${qdir}")
  endif()
  get_filename_component(module "${qdir}" NAME)
  list(APPEND forbidden_modules "${module}")
  file(GLOB headers RELATIVE "${qdir}" "${qdir}/*")
  list(APPEND forbidden_names ${headers})
endforeach()
list(LENGTH forbidden_names count)
if(count EQUAL 0)
  message(FATAL_ERROR "CheckCoreIncludes: no headers found in ${QT_DIRS}")
endif()

set(found 0)
foreach(dir ${DIRS})
  file(GLOB_RECURSE files "${SRC}/${dir}/*.cpp" "${SRC}/${dir}/*.h")
  foreach(f ${files})
    # One list element per line: the characters that mean something in a
    # CMake list are replaced first (they never matter to an include).
    file(READ "${f}" content)
    string(REPLACE "\\" "/" content "${content}")
    string(REGEX REPLACE "[][;]" " " content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(n 0)
    foreach(line IN LISTS lines)
      math(EXPR n "${n} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(inc "${CMAKE_MATCH_1}")
      set(bad FALSE)
      if(inc MATCHES "^(toolkit|windows|app)/")
        set(bad TRUE)
      elseif(inc MATCHES "^([A-Za-z]+)/(.+)$")
        # <QtWidgets/QWidget>: the module folder itself
        if(CMAKE_MATCH_1 IN_LIST forbidden_modules)
          set(bad TRUE)
        endif()
      elseif(inc IN_LIST forbidden_names)
        set(bad TRUE)
      endif()
      if(bad)
        file(RELATIVE_PATH rel "${SRC}" "${f}")
        message("${rel}:${n}: ${inc}")
        math(EXPR found "${found} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(found GREATER 0)
  message(FATAL_ERROR "${found} forbidden include(s) in the core folders")
endif()
message("core folders: no window includes")
