# Writes OUTPUT from the icon files of FILES (separated by "|"), each a resource of type
# "METAFILE" named by its file name's stem in upper case: a resource script for a Windows
# build (OUTPUT ending in .rc), otherwise a C++ source holding them as the table of icon
# resources.
string(REPLACE "|" ";" FILES "${FILES}")
set(script "")
set(arrays "")
set(rows "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(stem ${file} NAME_WE)
  string(TOUPPER ${stem} name)
  if(OUTPUT MATCHES "\\.rc$")
    string(APPEND script "${name} METAFILE \"${file}\"\n")
    continue()
  endif()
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

if(OUTPUT MATCHES "\\.rc$")
  file(WRITE ${OUTPUT}.new "// Generated at build time from resources/icons: do not edit.
LANGUAGE 0, 0  // neutral: what a lookup without a language finds first

${script}")
else()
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
endif()
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
