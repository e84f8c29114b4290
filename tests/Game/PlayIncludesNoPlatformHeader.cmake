# Gameplay stays platform-neutral: no file under Game/Play includes an SDL,
# OpenGL or POSIX header, nor a header of the engine's platform subfolders.
#   cmake -DSOURCE=<Game/Play folder> -P PlayIncludesNoPlatformHeader.cmake
file(GLOB_RECURSE files "${SOURCE}/*.h" "${SOURCE}/*.cpp")
if(NOT files)
  message(FATAL_ERROR "no sources under ${SOURCE}")
endif()
set(offences "")
foreach(path ${files})
  file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "[<\"/](SDL|SDL2|GL|GLES[0-9]*|EGL|epoxy|X11)[/_.]" OR
       line MATCHES "[<\"](unistd|pthread|dlfcn|fcntl)\\.h" OR
       line MATCHES "/(SDL|GL|Posix)/")
      string(APPEND offences "${path}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "platform headers in gameplay code:\n${offences}")
endif()
