# cmake -D BUNDLE=<folder of a built LV2 bundle> -P ZypLv2Bundle.cmake
#
# Runs after JUCE has written the bundle's descriptions: takes out the
# maker's e-mail line that JUCE writes as the empty IRI "<>" when there is no
# e-mail address to give.

if(NOT BUNDLE)
    message(FATAL_ERROR "ZypLv2Bundle.cmake: BUNDLE is not set")
endif()

file(GLOB descriptions "${BUNDLE}/*.ttl")
if(NOT descriptions)
    message(FATAL_ERROR "ZypLv2Bundle.cmake: no .ttl file in ${BUNDLE}")
endif()

foreach(description IN LISTS descriptions)
    file(READ "${description}" text)
    string(REGEX REPLACE "\n[ \t]*foaf:mbox <> ;" "" cleaned "${text}")
    if(NOT cleaned STREQUAL text)
        file(WRITE "${description}" "${cleaned}")
    endif()
endforeach()
