# Fails unless the module's dynamic symbol table defines exactly the two entry
# points.  Usage: cmake -DNM=... -DMODULE=... -P check_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${MODULE}")
endif()
string(REGEX REPLACE "[^\n]* [A-Za-z] ([^\n]*)" "\\1" names "${symbols}")
string(STRIP "${names}" names)
string(REPLACE "\n" ";" names "${names}")
list(SORT names)
if(NOT names STREQUAL "QuarvelInitPlugins;QuarvelSDKVersion")
    message(FATAL_ERROR "the module exports [${names}], not exactly QuarvelInitPlugins and QuarvelSDKVersion")
endif()
message(STATUS "exports: ${names}")
