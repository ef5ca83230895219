# The release's source tarball, NAME-VERSION.tar.xz in OUTPUT_DIR with its
# SHA-256 beside it, made from the commit checked out in SOURCE_DIR: the
# same bytes at every run of one commit, wherever and whenever it runs.
# git archive gives every member the commit's time, owner and group 0 and,
# with the umask fixed, the modes 0755 and 0644; xz then runs with fixed
# settings on one thread.
#
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DNAME=mirvola -DVERSION=1.0 -P cmake/Dist.cmake
find_program(GIT git)
find_program(XZ xz)
if(NOT GIT OR NOT XZ)
    message(FATAL_ERROR "The source tarball needs git and xz (Debian: git, xz-utils)")
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --verify HEAD
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_commit ERROR_QUIET)
if(no_commit)
    message(FATAL_ERROR "The source tarball is made from a git checkout's commit; ${SOURCE_DIR} has none")
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                OUTPUT_VARIABLE changed OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(changed)
    message(WARNING "The source tarball holds the commit ${commit}, without the changes not yet committed:\n${changed}")
endif()

set(base "${NAME}-${VERSION}")
set(tarball "${OUTPUT_DIR}/${base}.tar.xz")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
execute_process(
    COMMAND "${GIT}" -C "${SOURCE_DIR}" -c tar.umask=0022 archive --format=tar --prefix=${base}/ ${commit}
    COMMAND "${XZ}" --format=xz --check=crc64 -9 --threads=1 --stdout
    OUTPUT_FILE "${tarball}.new"
    COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${tarball}.new" "${tarball}")
file(SHA256 "${tarball}" sum)
file(WRITE "${tarball}.sha256" "${sum}  ${base}.tar.xz\n")
message(STATUS "${tarball}: commit ${commit}, SHA-256 ${sum}")
