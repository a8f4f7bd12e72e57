if(CD_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(CD_SANITIZE_THREAD)
    if(CD_SANITIZE)
        message(FATAL_ERROR "ThreadSanitizer does not go with AddressSanitizer: choose one")
    endif()
    # GCC warns that the sanitizer does not model std::atomic_thread_fence (the frame pool
    # uses one); what it then reports there is checked by hand, not hidden here.
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-error=tsan)
    add_link_options(-fsanitize=thread)
endif()
