# Sanitizer builds apply to everything, JUCE included, so that the runtime sees
# every access (ThreadSanitizer in particular needs the whole program).
if(ZYP_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(ZYP_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT ZYP_SANITIZE STREQUAL "")
    message(FATAL_ERROR "ZYP_SANITIZE must be empty, 'address' or 'thread', not '${ZYP_SANITIZE}'")
endif()
