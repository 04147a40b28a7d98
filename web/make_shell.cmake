# Puts the page's parts into its shell for emscripten: the styles, the first screen (written by the
# first_screen tool) and the page's script.
#
#   cmake -DSHELL=shell.html -DCSS=page.css -DSCRIPT=page.js -DFIRST_SCREEN=first_screen.json
#         -DOUTPUT=FILE -P make_shell.cmake
cmake_minimum_required(VERSION 3.25)  # "@NAME@" in a string is text
file(READ ${SHELL} shell)
file(READ ${CSS} css)
file(READ ${SCRIPT} script)
file(READ ${FIRST_SCREEN} first_screen)
string(STRIP "${first_screen}" first_screen)
string(REPLACE "@FIRST_SCREEN@" "${first_screen}" shell "${shell}")
string(REPLACE "@PAGE_CSS@" "${css}" shell "${shell}")
string(REPLACE "@PAGE_JS@" "${script}" shell "${shell}")
file(WRITE ${OUTPUT} "${shell}")
