# Fails when the public header reaches more of the library's headers than LIMIT: run as
#   cmake -DCOMPILER=... -DSOURCE=<src> -DGENERATED=<generated include dir> -DLIMIT=n -P HeaderReach.cmake
execute_process(
  COMMAND ${COMPILER} -std=c++20 -MM -I${SOURCE} -I${GENERATED} ${SOURCE}/Phy88E1680.h
  OUTPUT_VARIABLE deps RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the compiler could not read the public header")
endif()
string(REGEX REPLACE "\\\\\n" " " deps "${deps}")
string(REGEX REPLACE "^[^:]*:" "" deps "${deps}")
separate_arguments(deps UNIX_COMMAND "${deps}")
list(FILTER deps EXCLUDE REGEX "Phy88E1680\\.h$")
list(REMOVE_DUPLICATES deps)
list(LENGTH deps count)
message(STATUS "<Phy88E1680.h> reaches ${count} of the library's headers")
if(count GREATER LIMIT)
  list(JOIN deps "\n  " listed)
  message(FATAL_ERROR "<Phy88E1680.h> reaches ${count} headers, more than ${LIMIT}:\n  ${listed}")
endif()
