# Read by cpack when it builds the package: the maintainer is whoever builds
# it, from MIRVOLA_MAINTAINER or else as Debian's own tools take it, from
# DEBFULLNAME and DEBEMAIL (DEBEMAIL alone may be "Name <address>").
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

set(maintainer "${CPACK_MIRVOLA_MAINTAINER}")
if(NOT maintainer)
    set(name "$ENV{DEBFULLNAME}")
    set(address "$ENV{DEBEMAIL}")
    if(address MATCHES "^(.*[^ ]) *<(.*)>$")
        if(NOT name)
            set(name "${CMAKE_MATCH_1}")
        endif()
        set(address "${CMAKE_MATCH_2}")
    endif()
    if(name AND address)
        set(maintainer "${name} <${address}>")
    endif()
endif()
if(NOT maintainer MATCHES "^[^<>]*[^ <>] <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR
        "The package needs its maintainer's name and e-mail address: set DEBFULLNAME and DEBEMAIL, "
        "or configure with -DMIRVOLA_MAINTAINER=\"Name <address>\" (got \"${maintainer}\")")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
