# Runs the game with its per-user folder in a scratch folder, under SDL's
# offscreen driver (the window needs OpenGL, which the dummy driver lacks),
# closes it once its window is open, then checks that it ended cleanly and
# left a complete HTML log.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/xdg")

execute_process(
  COMMAND bash ${RUNNER} ${WORK}/xdg/Velquor/Quenzar/log.html "Window opened" 20 --
          env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=${WORK}/xdg SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
          "${GAME}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 40)

if(NOT result EQUAL 0)
  message(FATAL_ERROR "game exited with '${result}'\nstdout:\n${out}\nstderr:\n${err}")
endif()

set(log "${WORK}/xdg/Velquor/Quenzar/log.html")
if(NOT EXISTS "${log}")
  message(FATAL_ERROR "no log file at ${log}\nstderr:\n${err}")
endif()
file(READ "${log}" html)

string(FIND "${html}" "<html><head>" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "log does not start with the page header:\n${html}")
endif()
string(FIND "${html}" "<div class=\"\">Quenzar started\n</div><div class=\"\">Window opened\n</div>" at)
if(at EQUAL -1)
  message(FATAL_ERROR "start-up lines missing from the log:\n${html}")
endif()
# The audio layer ran on SDL's dummy driver: its mixer produced frames.
string(REGEX MATCH "Sound output closed after [1-9][0-9]* frames mixed" mixed "${html}")
if(NOT mixed)
  message(FATAL_ERROR "the log does not show the mixer at work:\n${html}")
endif()
string(FIND "${html}" "class=\"error\"" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the log reports an error:\n${html}")
endif()
string(LENGTH "${html}" length)
math(EXPR tail_at "${length} - 14")
string(SUBSTRING "${html}" ${tail_at} 14 tail)
if(NOT tail STREQUAL "</body></html>")
  message(FATAL_ERROR "log does not end with the page footer:\n${html}")
endif()

string(FIND "${err}" "log.html(0): Html log file" at)
if(at EQUAL -1)
  message(FATAL_ERROR "debug output lacks the log-file line:\n${err}")
endif()
string(FIND "${html}" "Html log file" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the log-file line must reach only the debug output:\n${html}")
endif()

# The players' store is saved at exit, with the first-run placeholder current.
set(profiles "${WORK}/xdg/Velquor/Quenzar/profiles.xml")
if(NOT EXISTS "${profiles}")
  message(FATAL_ERROR "no profiles.xml at ${profiles}")
endif()
file(READ "${profiles}" xml)
string(FIND "${xml}" "currentProfile=\"Player01234567890123456789\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "profiles.xml lacks the current placeholder profile:\n${xml}")
endif()
