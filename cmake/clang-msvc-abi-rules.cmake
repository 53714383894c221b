# Link rules of the MSVC-ABI build (cmake/clang-msvc-abi-x86_64.cmake), read
# after CMake's own platform rules: lld-link directly, with no default
# libraries, so that a binary gets exactly the imports its libraries name.
set(CMAKE_LINK_DEF_FILE_FLAG "/def:")
set(CMAKE_CXX_STANDARD_LIBRARIES "")
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qc <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> q <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "<CMAKE_AR> s <TARGET>")
set(CMAKE_CXX_CREATE_SHARED_MODULE
    "${VELBROOK_LLD_LINK} /nologo /dll /noentry /nodefaultlib /machine:x64 <LINK_FLAGS> <OBJECTS> /out:<TARGET> <LINK_LIBRARIES>")
set(CMAKE_CXX_CREATE_SHARED_LIBRARY "${CMAKE_CXX_CREATE_SHARED_MODULE}")
set(CMAKE_CXX_LINK_EXECUTABLE
    "${VELBROOK_LLD_LINK} /nologo /nodefaultlib /machine:x64 /subsystem:console <LINK_FLAGS> <OBJECTS> /out:<TARGET> <LINK_LIBRARIES>")
set(CMAKE_CXX_CREATE_CONSOLE_EXE "")
set(CMAKE_CXX_CREATE_WIN32_EXE "")
