# The package's one time is its release's: the date of the changelog's
# newest entry, as Debian's tools take it (dpkg-buildpackage sets
# SOURCE_DATE_EPOCH so), unless the builder exports SOURCE_DATE_EPOCH, which
# wins. cpack stamps every member of the package's archives with it and
# leaves the time out of their gzip headers, so two builds of one release
# are the same byte for byte.
if(NOT CPACK_GENERATOR STREQUAL "DEB" OR NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    return()
endif()

# " -- Name <address>  Tue, 22 Dec 2026 12:00:00 +0000"
file(STRINGS "${CPACK_MIRVOLA_CHANGELOG}" trailer REGEX "^ -- " LIMIT_COUNT 1)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "The changelog's newest entry has no date as Debian writes it: \"${trailer}\"")
endif()
set(day ${CMAKE_MATCH_1})
list(FIND months ${CMAKE_MATCH_2} month)
set(year ${CMAKE_MATCH_3})
set(clock "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
set(zone "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
if(month LESS 0)
    message(FATAL_ERROR "The changelog's newest entry has no month as Debian writes it: \"${trailer}\"")
endif()

# Days since 1970-01-01 of the civil date, counting years from March so that
# the leap day comes last.
math(EXPR month "${month} + 1")
if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
else()
    math(EXPR month "${month} - 3")
endif()
math(EXPR era "${year} / 400")
math(EXPR year_of_era "${year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
math(EXPR epoch "${days} * 86400 + ${clock} - ${zone}")
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
