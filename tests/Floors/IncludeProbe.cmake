# cmake -DCOMPILER=... -DROOTS=a|b|... -DOWN=header -DUPPER=header -DWORK=folder -P IncludeProbe.cmake
#
# Writes a file that includes OWN and one that includes UPPER, compiles each
# (syntax only) with the include roots ROOTS: the first must compile, the
# second must fail because UPPER is not found.
string(REPLACE "|" ";" roots "${ROOTS}")
set(flags -std=c++20 -fsyntax-only)
foreach(root IN LISTS roots)
  list(APPEND flags "-I${root}")
endforeach()
file(MAKE_DIRECTORY "${WORK}")

function(compile header out_rc out_text)
  string(MAKE_C_IDENTIFIER "${header}" name)
  set(source "${WORK}/${name}.cpp")
  file(WRITE "${source}" "#include \"${header}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C LANG=C ${COMPILER} ${flags} "${source}" RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

compile("${OWN}" rc text)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "A header of the file's own floor (${OWN}) did not compile:\n${text}")
endif()
compile("${UPPER}" rc text)
if(rc EQUAL 0)
  message(FATAL_ERROR "A header of the floor above (${UPPER}) compiled on the floor below")
endif()
string(FIND "${text}" "${UPPER}: No such file or directory" found)
if(found EQUAL -1)
  message(FATAL_ERROR "The header of the floor above (${UPPER}) failed for another reason than not being found:\n${text}")
endif()
message(STATUS "${OWN} compiles, ${UPPER} is not found")
