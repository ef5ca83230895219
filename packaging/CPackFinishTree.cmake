# Run by cpack on the installed tree before it is packed: what a Debian
# package holds beyond the installation itself.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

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
