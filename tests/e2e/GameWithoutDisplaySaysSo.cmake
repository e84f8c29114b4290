# Runs the game with no display and no video driver asked for: SDL would fall
# back to a driver whose window nobody sees. The game must say so on standard
# error (even where standard error gets only errors, as in release builds)
# and in its log, and end with a nonzero code.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/xdg")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/xdg SDL_AUDIODRIVER=dummy
          --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER --unset=QN_DEBUG_LOG "${GAME}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 30)

set(text "No display found: set DISPLAY, or run under xvfb-run")
if(result EQUAL 0)
  message(FATAL_ERROR "game exited with 0 without a display\nstderr:\n${err}")
endif()
string(FIND "${err}" "${text}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "standard error lacks '${text}':\n${err}")
endif()
file(READ "${WORK}/xdg/Velquor/Quenzar/log.html" html)
string(FIND "${html}" "<div class=\"error\">${text}\n</div>" at)
if(at EQUAL -1)
  message(FATAL_ERROR "log lacks '${text}':\n${html}")
endif()
string(FIND "${html}" "Window opened" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "no window may open without a display:\n${html}")
endif()
