# cmake -DNM=<nm> -DMODULE=<shared module> -DOUT=<linker script> -P ModuleNeeds.cmake
# Writes a linker script that names, as EXTERN, every symbol of our namespace the module leaves undefined. The
# executable links it, so it takes from the engine's archives every member the module calls into (code the headless
# program itself never reaches, such as the interpolated poses of the drawing) and exports it. The file is rewritten
# only when the list changes, so the executable relinks only then.
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE} OUTPUT_VARIABLE _listing RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "${NM} cannot read ${MODULE}")
endif()
string(REGEX MATCHALL "[^ \n]*6bistro[^ \n@]*" _symbols "${_listing}")
list(REMOVE_DUPLICATES _symbols)
list(SORT _symbols)
set(_script "/* Written by cmake/ModuleNeeds.cmake from ${MODULE}. */\n")
if(_symbols)
  list(JOIN _symbols "\n  " _lines)
  string(APPEND _script "EXTERN(\n  ${_lines}\n)\n")
endif()
file(WRITE ${OUT}.new "${_script}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
