# Fails when a public header (<Phy88E1680.h>, <Phy88E1680/...>) reaches the attribute log's test
# seam, nax/AttrLogTestHooks.h: a program that replicates a tree sees no fixed answer, injected
# failure or trace reader unless it includes the seam by name. Run as
#   cmake -DCOMPILER=... -DSOURCE=<src> -DGENERATED=<generated include dir> -P HeaderSeam.cmake
file(GLOB headers ${SOURCE}/Phy88E1680.h ${SOURCE}/Phy88E1680/*.h)
set(found)
foreach(header IN LISTS headers)
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -MM -I${SOURCE} -I${GENERATED} ${header}
    OUTPUT_VARIABLE deps RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the compiler could not read ${header}")
  endif()
  if(deps MATCHES "nax/AttrLogTestHooks\\.h")
    file(RELATIVE_PATH name ${SOURCE} ${header})
    list(APPEND found ${name})
  endif()
endforeach()
if(found)
  list(JOIN found "\n  " listed)
  message(FATAL_ERROR "public headers reach nax/AttrLogTestHooks.h:\n  ${listed}")
endif()
