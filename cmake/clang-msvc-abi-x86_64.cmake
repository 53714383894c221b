# The 64-bit Windows DLL in MSVC's binary interface, built on Linux with clang
# and lld-link and no C or C++ runtime: the module's code relies on the
# compiler's freestanding headers and its own runtime/ (the msvc_abi part),
# and imports only from KERNEL32.dll and msvcrt.dll through import libraries
# made by llvm-dlltool.  Test programs run through wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

find_program(VELBROOK_CLANGXX NAMES clang++ clang++-14 REQUIRED)
find_program(VELBROOK_LLD_LINK NAMES lld-link lld-link-14 REQUIRED)
find_program(VELBROOK_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
find_program(VELBROOK_LLVM_AR NAMES llvm-ar llvm-ar-14 REQUIRED)
# The DLL's version resource; lld-link takes the .res it writes as an input.
find_program(VELBROOK_LLVM_RC NAMES llvm-rc llvm-rc-14 REQUIRED)
# The export check reads the DLL's tables in the GNU objdump's words.
find_program(VELBROOK_PE_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)

set(CMAKE_CXX_COMPILER ${VELBROOK_CLANGXX})
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_AR ${VELBROOK_LLVM_AR} CACHE FILEPATH "archiver")
set(CMAKE_RC_COMPILER ${VELBROOK_LLVM_RC})
set(CMAKE_OBJDUMP ${VELBROOK_PE_OBJDUMP} CACHE FILEPATH "objdump for the target")

# No C runtime to link a test program against while CMake inspects the
# compiler: it compiles libraries only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# No runtime library selection flags (-D_DLL, --dependent-lib=msvcrt).
set(CMAKE_MSVC_RUNTIME_LIBRARY "")

# Freestanding: nothing of a C or C++ library on the include path; unwind
# tables, which clang leaves out for this target unless asked, and without
# which an exception passing through a frame goes wrong; C++ exceptions as
# MSVC's /EHsc has them.
set(CMAKE_CXX_FLAGS_INIT "-ffreestanding -nostdlibinc -funwind-tables -fexceptions -fcxx-exceptions")

# lld-link is called directly with the rules set there.
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/clang-msvc-abi-rules.cmake)

set(VELBROOK_MSVC_ABI ON CACHE BOOL "Build the Windows DLL freestanding in MSVC's binary interface")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh --prefix ${CMAKE_BINARY_DIR}/wine-prefix)
