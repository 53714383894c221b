# Compiles tests/msvc_layout_probe.cpp for an MSVC-ABI host (and, to show the
# difference, for the GCC ABI) and checks the calculator's table read from
# the emitted IR:
# - MSVC ABI: IPlugin's operations in declaration order, ONE destructor slot
#   after OptionalQueryB, then DelegateA ... AuxScalar; an operation that
#   returns a record takes its hidden result pointer after `this`.
# - GCC ABI: two destructor slots there, and the result pointer before `this`.
# The header is compiled freestanding without the C library's headers, so it
# may need nothing beyond the fixed-width integer types.
# Usage: cmake -DCLANG=... -DPROBE=... -DSOURCE_DIR=... -DWORK_DIR=... -P check_msvc_layout.cmake

set(plugin_slots Destroy GetName GetDescription GetAuthor GetVersion GetPluginType
    OptionalQueryA GetClassId OptionalFlag OptionalNotify OptionalQueryB)
set(calculator_slots DelegateA DelegateB Calculate ObjectToTangent GetObjectToTangentGLSL
    AuxRecordA TangentToObject GetTangentToObjectGLSL AuxRecordB AuxFlag AuxRecordC AuxScalar)
set(record_returning ObjectToTangent AuxRecordA TangentToObject AuxRecordB AuxRecordC)

function(emit_ir target out)
    execute_process(
        COMMAND ${CLANG} --target=${target} -ffreestanding -nostdlibinc -std=c++20
                -S -emit-llvm -I ${SOURCE_DIR} -o ${out} ${PROBE}
        RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "clang --target=${target} failed on the SDK header:\n${errors}")
    endif()
endfunction()

# The symbols of the table's line, in slot order.
function(table_symbols ir table_regex out)
    file(STRINGS ${ir} lines REGEX "${table_regex}")
    list(LENGTH lines count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "expected one table in ${ir}, found ${count}")
    endif()
    # only the initialiser: the line also names the table and its comdat
    string(REGEX REPLACE "^[^=]*= [^{]*" "" lines "${lines}")
    string(REGEX REPLACE "\\] }[^]]*$" "" lines "${lines}")
    string(REGEX MATCHALL "@\"?[?_A-Za-z0-9@$]+\"?" symbols "${lines}")
    set(${out} ${symbols} PARENT_SCOPE)
endfunction()

function(expect_slots abi actual expected)
    if(NOT "${actual}" STREQUAL "${expected}")
        string(REPLACE ";" " " actual_text "${actual}")
        string(REPLACE ";" " " expected_text "${expected}")
        message(FATAL_ERROR "${abi} table:\n  got      ${actual_text}\n  expected ${expected_text}")
    endif()
    list(LENGTH actual count)
    message(STATUS "${abi} table: ${count} slots in the expected order")
endfunction()

# ---- MSVC ABI
emit_ir(x86_64-pc-windows-msvc ${WORK_DIR}/layout_probe_msvc.ll)
table_symbols(${WORK_DIR}/layout_probe_msvc.ll
              "constant .*comdat\\(\\$\"\\?\\?_7Probe@@6B@\"\\)" symbols)
set(slots "")
foreach(symbol IN LISTS symbols)
    if(symbol MATCHES "^@\"\\?\\?_R4")          # complete object locator, before slot 0
        continue()
    elseif(symbol MATCHES "^@\"\\?\\?_[GE]Probe")  # scalar/vector deleting destructor
        list(APPEND slots "~")
    elseif(symbol MATCHES "^@\"\\?([A-Za-z0-9_]+)@")
        list(APPEND slots "${CMAKE_MATCH_1}")
    else()
        message(FATAL_ERROR "unexpected table entry ${symbol}")
    endif()
endforeach()
expect_slots("MSVC ABI" "${slots}" "${plugin_slots};~;${calculator_slots}")

file(READ ${WORK_DIR}/layout_probe_msvc.ll ir)
foreach(operation IN LISTS record_returning)
    if(NOT ir MATCHES "define[^\n]*@\"\\?${operation}@Probe[^\"]*\"\\(%class\\.Probe\\* [^,]*, [^,]*sret")
        message(FATAL_ERROR "MSVC ABI: ${operation} does not take its result pointer after this")
    endif()
endforeach()
message(STATUS "MSVC ABI: record results by hidden pointer after this")

# ---- GCC ABI (MinGW), for contrast
emit_ir(x86_64-w64-windows-gnu ${WORK_DIR}/layout_probe_gnu.ll)
table_symbols(${WORK_DIR}/layout_probe_gnu.ll "^@_ZTV5Probe = " symbols)
set(slots "")
foreach(symbol IN LISTS symbols)
    if(symbol MATCHES "^@_ZTI")                  # type info, before slot 0
        continue()
    elseif(symbol MATCHES "^@_ZN5ProbeD[012]Ev$")  # complete and deleting destructors
        list(APPEND slots "~")
    elseif(symbol MATCHES "^@_ZN(5Probe|16QuarvelC_SDK_1057IPlugin)[0-9]+([A-Za-z]+)E")
        list(APPEND slots "${CMAKE_MATCH_2}")
    else()
        message(FATAL_ERROR "unexpected table entry ${symbol}")
    endif()
endforeach()
expect_slots("GCC ABI" "${slots}" "${plugin_slots};~;~;${calculator_slots}")

file(READ ${WORK_DIR}/layout_probe_gnu.ll ir)
foreach(operation IN LISTS record_returning)
    string(LENGTH "${operation}" length)
    if(NOT ir MATCHES "define[^\n]*@_ZN5Probe${length}${operation}E[A-Za-z0-9_]*\\([^,]*sret[^,]*, %class\\.Probe\\*")
        message(FATAL_ERROR "GCC ABI: ${operation} does not take its result pointer before this")
    endif()
endforeach()
message(STATUS "GCC ABI: record results by hidden pointer before this")
