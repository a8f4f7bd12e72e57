# Warnings for our own targets; third-party headers are included as system headers.
function(cd_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4)
        if(CD_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                               -Wno-sign-conversion -Wno-missing-field-initializers -Wnon-virtual-dtor -Woverloaded-virtual
                               -Wold-style-cast -Wcast-align -Wnull-dereference -Wformat=2)
        if(CD_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
        # GCC 12's optimiser warns falsely about std::string's "text" + string (GCC bug 105329)
        # in every optimised build; later releases have it fixed.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
        endif()
    endif()
endfunction()
