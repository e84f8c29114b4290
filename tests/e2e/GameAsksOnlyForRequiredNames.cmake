# Runs the game until its window is open with QN_NAMES_FILE set, so that a
# debug build records every name it asks the data set for, then has the data
# check compare them with its table of required data: a name outside it is
# one the data check does not prove present. Release builds record nothing.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/xdg")
set(names "${WORK}/names.txt")

execute_process(
  COMMAND bash ${RUNNER} ${WORK}/xdg/Velquor/Quenzar/log.html "Window opened" 20 --
          env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=${WORK}/xdg SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
          QN_NAMES_FILE=${names} "${GAME}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 40)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "game exited with '${result}'\nstderr:\n${err}")
endif()

if(NOT RECORDS)
  if(EXISTS "${names}")
    message(FATAL_ERROR "a release build wrote ${names}")
  endif()
  return()
endif()
file(STRINGS "${names}" lines)
list(LENGTH lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "the run recorded no names into ${names}")
endif()

execute_process(
  COMMAND "${DATACHECK}" --names "${names}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "names the data check does not require:\n${err}${out}")
endif()
