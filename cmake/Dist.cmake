# The release's source tarball, NAME-VERSION.tar.xz in OUTPUT_DIR with its
# SHA-256 beside it, made from the commit checked out in SOURCE_DIR: the
# same bytes at every run of one commit, wherever and whenever it runs.
# git archive gives every member the commit's time, owner and group 0 and,
# with the umask fixed, the modes 0755 and 0644; xz then runs with fixed
# settings on one thread.
#
# A copy of the sources that is no git checkout (the other releases'
# chroots have one) is packed as it stands, but for what .gitignore leaves
# out, in the same way: names sorted, owner and group 0, the modes 0755 and
# 0644, and one time, SOURCE_DATE_EPOCH's or else the newest release's day
# in the NEWS, so that a package built from it has a date of its own.
#
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DNAME=mirvola -DVERSION=1.0 -P cmake/Dist.cmake
find_program(GIT git)
find_program(XZ xz)
if(NOT XZ)
    message(FATAL_ERROR "The source tarball needs xz (Debian: xz-utils)")
endif()
set(commit "")
if(GIT)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --verify HEAD
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_commit ERROR_QUIET)
    # Sources unpacked inside another checkout are no checkout of their own.
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${SOURCE_DIR}" source_top)
    if(no_commit OR NOT top STREQUAL source_top)
        set(commit "")
    endif()
endif()
if(NOT commit AND EXISTS "${SOURCE_DIR}/.git")
    message(FATAL_ERROR "The source tarball is made from a git checkout's commit; ${SOURCE_DIR} has none (Debian: git)")
endif()
if(commit)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changed OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(changed)
        message(WARNING "The source tarball holds the commit ${commit}, without the changes not yet committed:\n${changed}")
    endif()
else()
    find_program(TAR NAMES gtar tar)
    if(NOT TAR)
        message(FATAL_ERROR "The source tarball of a copy that is no git checkout needs GNU tar")
    endif()
    set(stamp "$ENV{SOURCE_DATE_EPOCH}")
    if(stamp STREQUAL "")
        file(STRINGS "${SOURCE_DIR}/NEWS" heading LIMIT_COUNT 1 ENCODING UTF-8)
        if(NOT heading MATCHES " \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
            message(FATAL_ERROR "The NEWS' first line names no release day, as \"Мирвола 1.0 (2026-12-22)\": ${heading}")
        endif()
        set(stamp "${CMAKE_MATCH_1} 00:00:00 UTC")
    else()
        set(stamp "@${stamp}")
    endif()
    # .gitignore's patterns: one with a leading slash holds at the top alone.
    set(excluded --exclude=./.git)
    file(STRINGS "${SOURCE_DIR}/.gitignore" patterns REGEX "^[^#!]")
    foreach(pattern IN LISTS patterns)
        string(REGEX REPLACE "/$" "" pattern "${pattern}")
        string(REGEX REPLACE "^/" "./" pattern "${pattern}")
        list(APPEND excluded "--exclude=${pattern}")
    endforeach()
endif()

set(base "${NAME}-${VERSION}")
set(tarball "${OUTPUT_DIR}/${base}.tar.xz")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
if(commit)
    set(pack "${GIT}" -C "${SOURCE_DIR}" -c tar.umask=0022 archive --format=tar --prefix=${base}/ ${commit})
    set(origin "commit ${commit}")
else()
    set(pack "${TAR}" -C "${SOURCE_DIR}" ${excluded} --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mode=a+rX,u+w,go-w --mtime=${stamp}
             --transform=s|^\\.|${base}| -cf - .)
    set(origin "the files of ${SOURCE_DIR}, no git checkout, dated ${stamp}")
endif()
execute_process(
    COMMAND ${pack}
    COMMAND "${XZ}" --format=xz --check=crc64 -9 --threads=1 --stdout
    OUTPUT_FILE "${tarball}.new"
    COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${tarball}.new" "${tarball}")
file(SHA256 "${tarball}" sum)
file(WRITE "${tarball}.sha256" "${sum}  ${base}.tar.xz\n")
message(STATUS "${tarball}: ${origin}, SHA-256 ${sum}")
