# The files that once failed, read into a source of the test program at configure time: the Wine
# that runs it may not see the source tree. Sets once_failed_source.
file(GLOB once_failed_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.ini)
set(once_failed_rows "")
foreach(path ${once_failed_files})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  get_filename_component(name ${path} NAME)
  file(SIZE ${path} size)
  file(READ ${path} hex HEX)
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  string(APPEND once_failed_rows "        {\"${name}\", std::string(\"${escaped}\", ${size})},\n")
endforeach()
set(once_failed_source ${CMAKE_BINARY_DIR}/generated/OnceFailedFiles.cpp)
file(CONFIGURE OUTPUT ${once_failed_source} @ONLY CONTENT [[
// Made by CMake from tests/proof/once-failed (embed.cmake): the files, byte for byte.
#include <map>
#include <string>

namespace proof {

std::map<std::string, std::string> OnceFailedFiles()
{
    return {
@once_failed_rows@    };
}

} // namespace proof
]])
