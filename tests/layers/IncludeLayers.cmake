# Compiles one-line files with the include folders of host/core, the host library, the program and the
# simulated desktop: each sees the layers below it and its own, and an include of any other layer fails
# to build. host/core is the bottom of host: the facilities that stand on it (host/process, host/fs) are
# out of its reach. The simulated desktop (sim/ without its runner) sees host and itself, never the
# program. COMPILER is the C++ compiler; CORE_INCLUDES, HOST_INCLUDES, PROGRAM_INCLUDES and
# DESKTOP_INCLUDES name files listing each library's include folders, one a line.
foreach(library CORE HOST PROGRAM DESKTOP)
  file(STRINGS ${${library}_INCLUDES} folders)
  set(${library}_FLAGS)
  foreach(folder ${folders})
    list(APPEND ${library}_FLAGS "-I${folder}")
  endforeach()
endforeach()

# library, the header a file of that library includes, whether it builds
set(cases
    "CORE|host/core/RunLoop.h|yes"
    "CORE|host/process/Process.h|no"
    "CORE|host/fs/FileSystem.h|no"
    "CORE|main/main.h|no"
    "HOST|host/core/RunLoop.h|yes"
    "HOST|host/process/Process.h|yes"
    "HOST|main/main.h|no"
    "HOST|sim/Desktop.h|no"
    "PROGRAM|host/core/RunLoop.h|yes"
    "PROGRAM|main/main.h|yes"
    "PROGRAM|sim/Desktop.h|no"
    "DESKTOP|host/core/RunLoop.h|yes"
    "DESKTOP|sim/Desktop.h|yes"
    "DESKTOP|main/main.h|no")

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE made)
if(NOT made EQUAL 0 OR NOT IS_DIRECTORY "${folder}")
  message(FATAL_ERROR "no temporary folder")
endif()
set(failures)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 library)
  list(GET fields 1 header)
  list(GET fields 2 builds)
  set(probe ${folder}/probe.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${${library}_FLAGS} ${probe}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(builds STREQUAL "yes" AND NOT status EQUAL 0)
    list(APPEND failures "${library} cannot include ${header}:\n${out}")
  elseif(builds STREQUAL "no")
    # It must fail for want of the header, not for anything else.
    string(FIND "${out}" "${header}" named)
    if(status EQUAL 0 OR named EQUAL -1 OR NOT out MATCHES "No such file|file not found")
      list(APPEND failures "${library} can include ${header}:\n${out}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${folder})
if(failures)
  string(REPLACE ";" "\n" report "${failures}")
  message(FATAL_ERROR "${report}")
endif()
