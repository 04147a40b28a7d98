# Puts the page's parts into its shell for emscripten: the styles, the first screen (written by the
# first_screen tool) and the page's script: its files (web/page/), joined in the order given inside
# one function of the page's own, which keeps their names from the runtime's. The lines that hold
# nothing but a comment are left out of the page, which the browser then reads and parses sooner;
# the script has no text of several lines (a template literal) in which such a line could stand.
#
#   cmake -DSHELL=shell.html -DCSS=page.css "-DSCRIPTS=a.js;b.js;..." -DFIRST_SCREEN=first_screen.json
#         -DOUTPUT=FILE -P make_shell.cmake
cmake_minimum_required(VERSION 3.25)  # "@NAME@" in a string is text
file(READ ${SHELL} shell)
file(READ ${CSS} css)
set(script "'use strict';\n(function () {\n")
foreach(part IN LISTS SCRIPTS)
  file(READ ${part} text)
  string(REGEX REPLACE "\n[ ]*//[^\n]*" "" text "\n${text}")
  string(APPEND script "${text}")
endforeach()
string(APPEND script "})();\n")
file(READ ${FIRST_SCREEN} first_screen)
string(STRIP "${first_screen}" first_screen)
string(REPLACE "@FIRST_SCREEN@" "${first_screen}" shell "${shell}")
string(REPLACE "@PAGE_CSS@" "${css}" shell "${shell}")
string(REPLACE "@PAGE_JS@" "${script}" shell "${shell}")
file(WRITE ${OUTPUT} "${shell}")
