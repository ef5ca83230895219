# Installs the build into a staging folder, as a package's build does
# (DESTDIR, so that folders given as absolute paths land there too), and
# compares the files that land there with the list the package is meant to
# hold. BINDIR, DATADIR and MANDIR are the full installed folders.
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${STAGE}" "${CMAKE_COMMAND}" --install "${BUILD_DIR}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

file(GLOB_RECURSE installed "${STAGE}/*")
list(TRANSFORM installed REPLACE "^${STAGE}" "")
list(SORT installed)
# The folders are GNUInstallDirs', as configured; the manual pages are
# uncompressed and no copyright is written, as each distribution's package
# does these its own way.
set(expected
    ${BINDIR}/mirvola
    ${DATADIR}/applications/org.mirvola.Mirvola.desktop
    ${DATADIR}/icons/hicolor/128x128/apps/mirvola.png
    ${DATADIR}/icons/hicolor/16x16/apps/mirvola.png
    ${DATADIR}/icons/hicolor/256x256/apps/mirvola.png
    ${DATADIR}/icons/hicolor/32x32/apps/mirvola.png
    ${DATADIR}/icons/hicolor/48x48/apps/mirvola.png
    ${DATADIR}/icons/hicolor/64x64/apps/mirvola.png
    ${MANDIR}/man6/mirvola.6
    ${MANDIR}/ru/man6/mirvola.6
    ${DATADIR}/icons/hicolor/scalable/apps/mirvola.svg
    ${DATADIR}/metainfo/org.mirvola.Mirvola.metainfo.xml
)
list(SORT expected)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " got "${installed}")
    message(FATAL_ERROR "installed files differ from the expected list; got:\n  ${got}")
endif()

# The 32 x 32 icon is the program's own 16-colour picture.
file(READ "${STAGE}${DATADIR}/icons/hicolor/32x32/apps/mirvola.png" header LIMIT 32 HEX)
string(SUBSTRING "${header}" 32 16 size)
if(NOT size STREQUAL "0000002000000020")
    message(FATAL_ERROR "the 32x32 icon is not 32 x 32: ${size}")
endif()
# The menu entry starts the installed program by its full path, and the
# metainfo names it as it is found on the PATH.
file(STRINGS "${STAGE}${DATADIR}/applications/org.mirvola.Mirvola.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=${BINDIR}/mirvola")
    message(FATAL_ERROR "the menu entry does not start the installed program: ${exec}")
endif()
file(READ "${STAGE}${DATADIR}/metainfo/org.mirvola.Mirvola.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<binary>mirvola</binary>")
    message(FATAL_ERROR "the metainfo does not name the program mirvola")
endif()
# The manual pages carry the project's version.
foreach(page ${MANDIR}/man6/mirvola.6 ${MANDIR}/ru/man6/mirvola.6)
    file(STRINGS "${STAGE}${page}" heading ENCODING UTF-8 REGEX "^\\.TH ")
    if(NOT heading MATCHES " ${VERSION}\"")
        message(FATAL_ERROR "${page} is not of ${VERSION}: ${heading}")
    endif()
endforeach()
message(STATUS "installed files as expected")
