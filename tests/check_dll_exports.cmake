# Fails unless the DLL's export table names exactly the two entry points, and
# unless it imports only from DLLs that every Windows machine has, so a user
# installs the one file (the MinGW runtime is linked into velbrook-mingw.dll;
# the MSVC-ABI velbrook.dll has no runtime but KERNEL32.dll and msvcrt.dll).
# IMPORTS, if given, is the regular expression the lower-case names of the
# imported DLLs must match instead of the default list of system DLLs.
# Usage: cmake -DOBJDUMP=... -DMODULE=... [-DIMPORTS=...] -P check_dll_exports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${MODULE}
                OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${MODULE}")
endif()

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
if(NOT names STREQUAL "QuarvelInitPlugins;QuarvelSDKVersion")
    message(FATAL_ERROR "the DLL exports [${names}], not exactly QuarvelInitPlugins and QuarvelSDKVersion")
endif()
message(STATUS "exports: ${names}")

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
string(REPLACE "DLL Name: " "" imports "${imports}")
if(NOT IMPORTS)
    set(IMPORTS "^(kernel32|msvcrt|user32|advapi32|ntdll|api-ms-win-[a-z0-9-]+)\\.dll$")
endif()
foreach(dll IN LISTS imports)
    string(TOLOWER "${dll}" dll_lower)
    if(NOT dll_lower MATCHES "${IMPORTS}")
        message(FATAL_ERROR "the DLL imports ${dll}, which a user's machine may not have")
    endif()
endforeach()
message(STATUS "imports: ${imports}")
