# Compiles PROBE (syntax only) with the include folders INCLUDES (a ;-list) and checks the
# outcome: EXPECT is "fail" (and the output names MISSING) or "pass".
set(args)
foreach(dir IN LISTS INCLUDES)
  list(APPEND args -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${args} ${PROBE}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "fail")
  if(status EQUAL 0)
    message(FATAL_ERROR "${PROBE} compiled, but its include runs against the layers")
  endif()
  string(FIND "${out}" "${MISSING}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${PROBE} failed for another reason than ${MISSING}:\n${out}")
  endif()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROBE} did not compile:\n${out}")
endif()
