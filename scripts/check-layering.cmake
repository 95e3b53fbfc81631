# Fails when a library includes a folder it must not: commands/ and the application shell's helpers never
# include personas/, the helpers never include commands/, platform/ never includes the system's own folders,
# and inside platform/ the bottom libraries keep to what lies below them.
# Run as: cmake -DSOURCE_DIR=<tree> -P check-layering.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check-layering: SOURCE_DIR is not set")
endif()

# Each rule: a folder, then the include prefixes its sources must not use, separated by "|"; or "only:" and
# the platform/ folders that are the only ones it may include.
set(system_folders "app/|appshell/|commands/|personas/|rastercompare/|regression/|tests/|bench/|fuzz/")
set(rules
  "commands" "personas/"
  "appshell" "personas/|commands/"
  "platform" "${system_folders}"
  "platform/kernel" "only:kernel"
  "platform/raster" "only:kernel|raster"
  "platform/objc" "only:kernel|objc"
  "platform/appkit" "only:kernel|objc|appkit")

set(violations "")
list(LENGTH rules count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET rules ${i} folder)
  list(GET rules ${j} banned)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
      if(banned MATCHES "^only:(.*)$")
        string(REPLACE "|" ";" allowed "${CMAKE_MATCH_1}")
        if(included MATCHES "^platform/([^/]+)/")
          list(FIND allowed "${CMAKE_MATCH_1}" found)
          if(found EQUAL -1)
            string(APPEND violations "${source} includes ${included}\n")
          endif()
        endif()
      else()
        string(REPLACE "|" ";" prefixes "${banned}")
        foreach(prefix IN LISTS prefixes)
          string(FIND "${included}" "${prefix}" at)
          if(at EQUAL 0)
            string(APPEND violations "${source} includes ${included}\n")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(NOTICE "Includes across the libraries' layers:\n${violations}")
  message(FATAL_ERROR "check-layering: an include crosses a layer")
endif()
message(STATUS "check-layering: no include crosses a layer")
