# Run by cpack on the installed tree before it is packed: what a Debian
# package holds beyond the installation itself.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT CPACK_MIRVOLA_GZIP)
    message(FATAL_ERROR "The Debian package compresses its changelog and manual pages with gzip, which is not installed")
endif()

# The manual pages, installed uncompressed, compressed as dh_compress does
# it (gzip -9n: no name, no time).
foreach(page IN LISTS CPACK_MIRVOLA_MAN_PAGES)
    execute_process(COMMAND "${CPACK_MIRVOLA_GZIP}" -9nf "${root}/${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The licence in Debian's machine-readable copyright format: the project's
# MIT licence, and CC0 for the metainfo, as its metadata_license says.
file(READ "${CPACK_MIRVOLA_LICENSE}" licence_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${licence_text}")
set(copyright_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n\nPermission" "Permission" licence_text "${licence_text}")
string(STRIP "${licence_text}" licence_text)
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text "${licence_text}")
file(WRITE "${root}/${CPACK_MIRVOLA_DOC_DIR}/copyright"
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: mirvola\n\n"
    "Files: *\nCopyright: ${copyright_holder}\nLicense: MIT\n\n"
    "Files: packaging/org.mirvola.Mirvola.metainfo.xml\nCopyright: ${copyright_holder}\nLicense: CC0-1.0\n\n"
    "License: MIT\n ${licence_text}\n\n"
    "License: CC0-1.0\n"
    " On Debian systems, the complete text of the CC0 1.0 Universal licence can be\n"
    " found in \"/usr/share/common-licenses/CC0-1.0\".\n")

# The changelog, its entries signed by the package's maintainer, compressed
# as Debian's tools do it.
file(READ "${CPACK_MIRVOLA_CHANGELOG}" changelog)
string(REPLACE "@MAINTAINER@" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}" changelog "${changelog}")
set(work "${CPACK_MIRVOLA_WORK_DIR}/package")
file(MAKE_DIRECTORY "${work}")
file(WRITE "${work}/changelog" "${changelog}")
execute_process(COMMAND "${CPACK_MIRVOLA_GZIP}" -9nf "${work}/changelog" COMMAND_ERROR_IS_FATAL ANY)
file(COPY "${work}/changelog.gz" DESTINATION "${root}/${CPACK_MIRVOLA_DOC_DIR}")

# The program stripped as dh_strip strips it: symbols, the compilers'
# .comment and the .note section go.
execute_process(COMMAND "${CPACK_MIRVOLA_STRIP}" --remove-section=.comment --remove-section=.note
                        "${root}/${CPACK_MIRVOLA_PROGRAM}"
                COMMAND_ERROR_IS_FATAL ANY)

# Modes as Debian's tools leave them (dh_fixperms), whatever the builder's
# umask: folders and the program 0755, every other file 0644.
file(CHMOD_RECURSE "${CPACK_TEMPORARY_DIRECTORY}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD "${root}/${CPACK_MIRVOLA_PROGRAM}"
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
