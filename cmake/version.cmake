# Reads the module's version out of calculator/version.h, the one place it is
# set, into VELBROOK_VERSION ("MAJOR.MINOR.PATCH").  Included before project();
# run as a script (cmake -P cmake/version.cmake) it prints the version, for
# the packaging script's archive names.
set(velbrook_version_header ${CMAKE_CURRENT_LIST_DIR}/../calculator/version.h)
file(STRINGS ${velbrook_version_header} velbrook_version_lines
     REGEX "^#define VELBROOK_VERSION_(MAJOR|MINOR|PATCH) ")
set(VELBROOK_VERSION "")
foreach(part MAJOR MINOR PATCH)
    set(number "")
    foreach(line IN LISTS velbrook_version_lines)
        if(line MATCHES "^#define VELBROOK_VERSION_${part} +([0-9]+)$")
            set(number ${CMAKE_MATCH_1})
        endif()
    endforeach()
    if(number STREQUAL "" OR number GREATER 255)
        message(FATAL_ERROR "${velbrook_version_header}: VELBROOK_VERSION_${part} is not a number from 0 to 255")
    endif()
    list(APPEND VELBROOK_VERSION ${number})
endforeach()
list(JOIN VELBROOK_VERSION "." VELBROOK_VERSION)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${VELBROOK_VERSION})
endif()
