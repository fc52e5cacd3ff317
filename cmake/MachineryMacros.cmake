# The macros the library's sources define, found by reading them at configure time, and the two
# headers that bound their reach: every installed header opens a scope on its first line and closes
# it on its last; when the outermost scope closes, every one of those macros is undefined, so that
# code outside the library that includes a header gets its declarations and none of its macros.
# Inside the build tree (PHY88E1680_IN_TREE) the scope is empty: the library's own sources and tests
# generate from the tables after including the headers.
#
# A header whose macros another installed header generates from defines them on every entry, outside
# its include guard: a client that includes <Phy88E1680.h> and then an opt-in header gets the tables
# again where the opt-in header includes the header that defines them.

# Sets `out` to the sorted names that the files under `root` #define, include guards (named
# ..._INCLUDED) left out.
function(phy_machinery_macros root out)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${root}/*.h ${root}/*.cpp)
  set(names)
  foreach(f IN LISTS files)
    file(READ ${f} text)
    string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*" found "${text}")
    foreach(match IN LISTS found)
      string(REGEX REPLACE ".*define[ \t]+" "" name "${match}")
      list(APPEND names ${name})
    endforeach()
  endforeach()
  # A new #define in any of them changes the list.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
  list(REMOVE_DUPLICATES names)
  # Include guards stay: a header whose tables are generated from again is entered again, and its
  # declarations only once.
  list(FILTER names EXCLUDE REGEX "_INCLUDED$")
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Writes <dir>/Phy88E1680/detail/MacroScope{Begin,End}.h for the macros `names`.
function(phy_write_macro_scope dir names)
  set(depth_limit 32)
  set(depth PHY88E1680_MACRO_SCOPE_DEPTH)
  set(begin "// Generated at configure time. Opens a macro scope; no include guard: every installed\n")
  string(APPEND begin "// header of the library includes it first.\n#ifndef PHY88E1680_IN_TREE\n")
  string(APPEND begin "#if !defined(${depth})\n#define ${depth} 1\n")
  set(end "// Generated at configure time. Closes the scope MacroScopeBegin.h opened; the outermost\n")
  string(APPEND end "// close undefines every macro the library's sources define.\n#ifndef PHY88E1680_IN_TREE\n")
  string(APPEND end "#if !defined(${depth})\n#error \"MacroScopeEnd.h without MacroScopeBegin.h\"\n")
  string(APPEND end "#elif ${depth} == 1\n#undef ${depth}\n")
  foreach(name IN LISTS names)
    string(APPEND end "#undef ${name}\n")
  endforeach()
  foreach(n RANGE 2 ${depth_limit})
    math(EXPR less "${n} - 1")
    string(APPEND begin "#elif ${depth} == ${less}\n#undef ${depth}\n#define ${depth} ${n}\n")
    string(APPEND end "#elif ${depth} == ${n}\n#undef ${depth}\n#define ${depth} ${less}\n")
  endforeach()
  string(APPEND begin "#else\n#error \"the library's headers nest deeper than ${depth_limit}\"\n#endif\n#endif\n")
  string(APPEND end "#endif\n#endif\n")
  file(CONFIGURE OUTPUT ${dir}/Phy88E1680/detail/MacroScopeBegin.h CONTENT "${begin}" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/Phy88E1680/detail/MacroScopeEnd.h CONTENT "${end}" @ONLY)
endfunction()
