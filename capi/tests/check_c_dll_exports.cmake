# Fails unless the DLL's export table names exactly the entry points its
# .def file lists, and unless it imports only from DLLs matching IMPORTS.
# Usage: cmake -DOBJDUMP=... -DMODULE=... -DEXPORTS_FILE=... -DIMPORTS=... -P check_c_dll_exports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${MODULE}
                OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${MODULE}")
endif()

file(STRINGS ${EXPORTS_FILE} lines REGEX "^    [a-z_]+$")
set(expected "")
foreach(line IN LISTS lines)
    string(STRIP "${line}" name)
    list(APPEND expected "${name}")
endforeach()
list(SORT expected)

# "[Ordinal/Name Pointer] Table" lists one exported name a line: "\t[   0] Name"
set(names "")
string(FIND "${headers}" "[Ordinal/Name Pointer] Table" table_start)
if(NOT table_start EQUAL -1)
    string(SUBSTRING "${headers}" ${table_start} -1 table)
    string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" entries "${table}")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^\n\t\\[ *[0-9]+\\] " "" name "${entry}")
        list(APPEND names "${name}")
    endforeach()
endif()
list(SORT names)
if(NOT names STREQUAL expected)
    message(FATAL_ERROR "the DLL exports [${names}], not exactly [${expected}]")
endif()
message(STATUS "exports: ${names}")

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
string(REPLACE "DLL Name: " "" imports "${imports}")
foreach(dll IN LISTS imports)
    string(TOLOWER "${dll}" dll_lower)
    if(NOT dll_lower MATCHES "${IMPORTS}")
        message(FATAL_ERROR "the DLL imports ${dll}, which a user's machine may not have")
    endif()
endforeach()
message(STATUS "imports: ${imports}")
