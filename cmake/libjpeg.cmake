# libjpeg-turbo for the Windows target, built by scripts/setup.sh from Debian's source package.
set(TOLVIMAR_JPEG_PREFIX "$ENV{HOME}/.cache/tolvimar/libjpeg-turbo-i686" CACHE PATH "libjpeg-turbo built for i686-w64-mingw32")
if(NOT EXISTS "${TOLVIMAR_JPEG_PREFIX}/lib/libjpeg.a")
  message(FATAL_ERROR "libjpeg-turbo for Windows not found in ${TOLVIMAR_JPEG_PREFIX}: run scripts/setup.sh")
endif()
add_library(jpeg STATIC IMPORTED)
set_target_properties(jpeg PROPERTIES
  IMPORTED_LOCATION "${TOLVIMAR_JPEG_PREFIX}/lib/libjpeg.a"
  INTERFACE_INCLUDE_DIRECTORIES "${TOLVIMAR_JPEG_PREFIX}/include")
