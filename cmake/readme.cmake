# Writes the player's guide with this build's version and the program's SHA-256.
#   cmake -DPROGRAM=... -DPROJECT_VERSION=... -DGUIDE=... -DOUTPUT=... -P readme.cmake
file(SHA256 "${PROGRAM}" PROGRAM_SHA256)
configure_file("${GUIDE}" "${OUTPUT}" @ONLY NEWLINE_STYLE CRLF)
