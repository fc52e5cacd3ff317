# Fails when a file under DIR includes one of the library's headers other than the public ones
# (<Phy88E1680.h> and <Phy88E1680/...>): the examples are written as a client of the installed
# package writes, and what they need that only an inner header gives belongs in a public one. The
# one inner header an example may name is the attribute log's test seam (nax/AttrLogTestHooks.h):
# installed, but left out of every public header, so that an example showing the trace opts into it
# by name as a client's tool would. Run as
#   cmake -DDIR=<examples> -P ExampleIncludes.cmake
file(GLOB files ${DIR}/*.cpp ${DIR}/*.h)
set(found)
foreach(f IN LISTS files)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](nax|platform|model|attrlog|genericif)/")
  list(FILTER lines EXCLUDE REGEX "[<\"]nax/AttrLogTestHooks\\.h[>\"]")
  foreach(line IN LISTS lines)
    get_filename_component(name ${f} NAME)
    list(APPEND found "${name}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " listed)
  message(FATAL_ERROR "examples include the library's inner headers:\n  ${listed}")
endif()
