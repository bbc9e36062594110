# cmake -DNM=<nm> -DMODULE=<shared module> -DNEEDS=<linker script> -DEXPORTS=<dynamic list> -P ModuleNeeds.cmake
# What the executable must give the windowed module, from the module's dynamic symbols of our namespace:
#   NEEDS    a linker script naming, as EXTERN, each one the module leaves undefined, so the executable takes from the
#            engine's archives every member the module calls into, even code the headless program never reaches;
#   EXPORTS  a dynamic list of all of them, the ones the module defines too (inline statics such as the object table,
#            type records), so the module binds to the executable's single copy of each.
# Only these are exported: exporting every symbol would keep link-time optimisation from inlining and dropping the
# engine's internal functions. Each file is rewritten only when its list changes, so the executable relinks only then.
function(write_if_changed file text)
  file(WRITE ${file}.new "${text}")
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.new)
endfunction()

function(symbols out)
  execute_process(COMMAND ${NM} -D ${ARGN} ${MODULE} OUTPUT_VARIABLE _listing RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "${NM} cannot read ${MODULE}")
  endif()
  string(REGEX MATCHALL "[^ \n]*6bistro[^ \n@]*" _symbols "${_listing}")
  list(REMOVE_DUPLICATES _symbols)
  list(SORT _symbols)
  set(${out} ${_symbols} PARENT_SCOPE)
endfunction()

symbols(_undefined --undefined-only)
symbols(_all)
set(_header "/* Written by cmake/ModuleNeeds.cmake from ${MODULE}. */\n")

set(_needs "${_header}")
if(_undefined)
  list(JOIN _undefined "\n  " _lines)
  string(APPEND _needs "EXTERN(\n  ${_lines}\n)\n")
endif()
write_if_changed(${NEEDS} "${_needs}")

set(_exports "${_header}{\n")
foreach(_symbol IN LISTS _all)
  string(APPEND _exports "  ${_symbol};\n")
endforeach()
string(APPEND _exports "};\n")
write_if_changed(${EXPORTS} "${_exports}")
