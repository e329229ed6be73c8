# libjpeg-turbo for the Windows target, built by scripts/setup/install.sh from Debian's source package.
if(DEFINED ENV{TOLVIMAR_CACHE})
  set(tolvimar_cache "$ENV{TOLVIMAR_CACHE}")
else()
  set(tolvimar_cache "$ENV{HOME}/.cache/tolvimar")
endif()
set(TOLVIMAR_JPEG_PREFIX "${tolvimar_cache}/libjpeg-turbo-${CMAKE_SYSTEM_PROCESSOR}" CACHE PATH "libjpeg-turbo built for the Windows target")
if(NOT EXISTS "${TOLVIMAR_JPEG_PREFIX}/lib/libjpeg.a")
  message(FATAL_ERROR "libjpeg-turbo for Windows not found in ${TOLVIMAR_JPEG_PREFIX}: run scripts/setup/install.sh")
endif()
add_library(jpeg STATIC IMPORTED)
set_target_properties(jpeg PROPERTIES
  IMPORTED_LOCATION "${TOLVIMAR_JPEG_PREFIX}/lib/libjpeg.a"
  INTERFACE_INCLUDE_DIRECTORIES "${TOLVIMAR_JPEG_PREFIX}/include")
