# Writes a C++ source that holds files as byte arrays, for the page's in-memory files
# (screen/web/web_platform.h, WebFile): the platform reads them by name as it would from a disk.
#
#   cmake -DOUTPUT=FILE.cpp -DFILES="DIR/a.bsv;DIR/b.bsv" -P embed_files.cmake
set(arrays "")
set(entries "")
set(index 0)
foreach(path IN LISTS FILES)
  get_filename_component(name ${path} NAME)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const std::uint8_t file${index}[${size} + 1] = {${bytes}};\n")
  string(APPEND entries "    {\"${name}\", file${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT} "// Written by web/embed_files.cmake from the pictures embedded in the page.\n"
  "#include <cstdint>\n#include <span>\n\n#include \"screen/web/web_platform.h\"\n\n"
  "namespace {\n${arrays}const WebFile files[] = {\n${entries}};\n}  // namespace\n\n"
  "std::span<const WebFile> pageFiles() { return files; }\n")
