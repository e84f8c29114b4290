# Includes run one way: the screens build on the gameplay, never the reverse.
# The field reaches its dialogs through the links it is given.
#   cmake -DSOURCE=<Game/Play folder> -P PlayIncludesNoScreensHeader.cmake
file(GLOB_RECURSE files "${SOURCE}/*.h" "${SOURCE}/*.cpp")
if(NOT files)
  message(FATAL_ERROR "no sources under ${SOURCE}")
endif()
set(offences "")
foreach(path ${files})
  file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Game/Screens/")
  foreach(line ${lines})
    string(APPEND offences "${path}: ${line}\n")
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "gameplay code includes the screens:\n${offences}")
endif()
