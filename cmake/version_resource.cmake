# The Windows DLL's version resource (module/velbrook.rc), for every way the
# DLL is built.  The .rc takes the version from calculator/version.h and the
# DLL's file name and description from a small header written here per DLL,
# so the compiler's command line carries no quoted texts.
#
#   velbrook_version_resource(<target> DESCRIPTION <text>)
#     For a DLL target of a build with CMake's RC language enabled (windres
#     with MinGW-w64, rc with MSVC, llvm-rc with clang in the MSVC ABI): the
#     .rc becomes one of the target's sources.
#
#   velbrook_compile_version_resource(<res-file> FILE_NAME <name> DESCRIPTION <text>)
#     For a DLL linked without the RC language: compiles the .rc with llvm-rc
#     into <res-file> (an absolute path); lld-link and link take the .res as
#     one more input file.  Returns nothing; depend on <res-file>.

# What the file properties call each DLL: the two serve different hosts.
set(VELBROOK_RESOURCE_DESCRIPTION_MSVC_ABI
    "Velbrook tangent-basis calculator plug-in, for hosts built with MSVC")
set(VELBROOK_RESOURCE_DESCRIPTION_GCC_ABI
    "Velbrook tangent-basis calculator plug-in, for hosts built with MinGW-w64 (GCC ABI)")

set(VELBROOK_VERSION_RC ${CMAKE_CURRENT_LIST_DIR}/../module/velbrook.rc)
cmake_path(NORMAL_PATH VELBROOK_VERSION_RC)
set(VELBROOK_VERSION_HEADER ${CMAKE_CURRENT_LIST_DIR}/../calculator/version.h)
cmake_path(NORMAL_PATH VELBROOK_VERSION_HEADER)

# Writes <dir>/velbrook_resource_names.h; file_name may be a generator
# expression.
function(velbrook_write_resource_names dir file_name description)
    if(description MATCHES "[\"\\\\]")
        message(FATAL_ERROR "the resource description may hold no quote or backslash: ${description}")
    endif()
    file(GENERATE OUTPUT ${dir}/velbrook_resource_names.h CONTENT
"// Written by cmake/version_resource.cmake for the version resource.
#define VELBROOK_RESOURCE_FILE_NAME \"${file_name}\"
#define VELBROOK_RESOURCE_DESCRIPTION \"${description}\"
")
endfunction()

function(velbrook_version_resource target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION" "")
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resource)
    velbrook_write_resource_names(${dir} "$<TARGET_FILE_NAME:${target}>" "${arg_DESCRIPTION}")
    target_sources(${target} PRIVATE ${VELBROOK_VERSION_RC})
    target_include_directories(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:RC>:${dir}> $<$<COMPILE_LANGUAGE:RC>:${PROJECT_SOURCE_DIR}>)
    # Not every resource compiler reports what the .rc includes: recompile
    # it whenever the version or the names change.
    set_property(SOURCE ${VELBROOK_VERSION_RC} TARGET_DIRECTORY ${target} APPEND PROPERTY
        OBJECT_DEPENDS ${VELBROOK_VERSION_HEADER} ${dir}/velbrook_resource_names.h)
endfunction()

function(velbrook_compile_version_resource res_file)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILE_NAME;DESCRIPTION" "")
    find_program(VELBROOK_LLVM_RC NAMES llvm-rc llvm-rc-14 REQUIRED)
    cmake_path(GET res_file PARENT_PATH dir)
    velbrook_write_resource_names(${dir} "${arg_FILE_NAME}" "${arg_DESCRIPTION}")
    # llvm-rc runs the .rc through clang's preprocessor (found on PATH).  It
    # reads any argument that starts with a slash as an option, so an input
    # under /c... is taken for its code page option /C: "--" ends the options.
    add_custom_command(OUTPUT ${res_file}
        COMMAND ${VELBROOK_LLVM_RC} /I ${dir} /I ${PROJECT_SOURCE_DIR} /FO ${res_file} -- ${VELBROOK_VERSION_RC}
        DEPENDS ${VELBROOK_VERSION_RC} ${VELBROOK_VERSION_HEADER} ${dir}/velbrook_resource_names.h
        COMMENT "Compiling the version resource ${res_file}"
        VERBATIM)
endfunction()
