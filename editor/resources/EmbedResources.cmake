# Writes OUTPUT, a C++ source that holds every file of INPUTS as a byte array, listed by file name
# in the table that EmbeddedResources.h declares. Run at build time by editor/CMakeLists.txt.
set(arrays "")
set(entries "")
set(index 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(name "${input}" NAME)
  file(READ "${input}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char kResource${index}[] = {\n    ${bytes}\n};\n")
  string(APPEND entries "    {\"${name}\", kResource${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Generated from editor/resources by EmbedResources.cmake; do not edit.
#include \"EmbeddedResources.h\"

namespace {
${arrays}
const EmbeddedResource kResources[] = {
${entries}};
} // namespace

std::span<const EmbeddedResource> GetEmbeddedResources()
{
    return kResources;
}
")
# Only a changed source is rewritten, so that nothing recompiles for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
