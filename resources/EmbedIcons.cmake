# Writes OUTPUT, a C++ source holding the files of FILES (separated by "|") as the table
# of icon resources.
string(REPLACE "|" ";" FILES "${FILES}")
set(arrays "")
set(rows "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(stem ${file} NAME_WE)
  string(TOUPPER ${stem} name)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
         bytes "${bytes}")
  string(APPEND arrays "const unsigned char kIcon${index}[${size}] = {\n    ${bytes}};\n")
  string(APPEND rows "    {\"METAFILE\", \"${name}\", kIcon${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT}.new "// Generated at build time from resources/icons: do not edit.
#include \"resources/IconResources.h\"

namespace verdane::resources {
namespace {

${arrays}
}  // namespace

const MetafileResource kIcons[kNoIcons] = {
${rows}};

}  // namespace verdane::resources
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
