# Cross build for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64-posix).
# The -posix compilers carry the C++ threads GoogleTest needs; everything is linked statically so
# that the .exe files run under Wine without any mingw DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CD_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CD_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CD_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CD_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CD_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
