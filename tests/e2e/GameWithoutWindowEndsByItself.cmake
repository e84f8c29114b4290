# Runs the game where no OpenGL window can be had (SDL's dummy driver, no
# display): it must end by itself, with a failed start's nonzero exit code,
# and say why in its log.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/xdg")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/xdg SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          --unset=DISPLAY --unset=WAYLAND_DISPLAY "${GAME}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 30)

if(NOT result EQUAL 1)
  message(FATAL_ERROR "game exited with '${result}', not 1\nstdout:\n${out}\nstderr:\n${err}")
endif()

set(log "${WORK}/xdg/Velquor/Quenzar/log.html")
file(READ "${log}" html)
foreach(expected
    "<div class=\"\">Quenzar started\n</div>"
    "<div class=\"error\">Window creation failed: "
    "<div class=\"error\">Application initialisation failed (1)\n</div></body></html>")
  string(FIND "${html}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "log lacks '${expected}':\n${html}")
  endif()
endforeach()
string(FIND "${html}" "Window opened" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "no window can open under the dummy driver:\n${html}")
endif()
