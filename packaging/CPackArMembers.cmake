# Run by cpack on each built package: a .deb is an ar archive of three
# members, whose headers cpack writes with the modes its files got from the
# builder's umask. The package is written again with the headers Debian's
# own dpkg-deb writes, whatever the umask: owner and group 0, mode 100644,
# the package's time.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

function(ar_field text width out)
    string(LENGTH "${text}" length)
    math(EXPR pad "${width} - ${length}")
    string(REPEAT " " ${pad} spaces)
    set(${out} "${text}${spaces}" PARENT_SCOPE)
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    set(work "${deb}.members")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${deb}"
                    OUTPUT_VARIABLE members OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${deb}" WORKING_DIRECTORY "${work}"
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" members "${members}")
    file(WRITE "${work}/magic" "!<arch>\n")
    file(WRITE "${work}/pad" "\n")
    set(pieces "${work}/magic")
    foreach(member IN LISTS members)
        file(SIZE "${work}/${member}" size)
        ar_field("${member}" 16 name)
        ar_field("$ENV{SOURCE_DATE_EPOCH}" 12 mtime)
        ar_field(0 6 owner)
        ar_field(100644 8 mode)
        ar_field(${size} 10 length)
        file(WRITE "${work}/${member}.header" "${name}${mtime}${owner}${owner}${mode}${length}`\n")
        list(APPEND pieces "${work}/${member}.header" "${work}/${member}")
        # Members start at even offsets.
        math(EXPR odd "${size} % 2")
        if(odd)
            list(APPEND pieces "${work}/pad")
        endif()
    endforeach()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E cat ${pieces} OUTPUT_FILE "${deb}.new" COMMAND_ERROR_IS_FATAL ANY)
    file(RENAME "${deb}.new" "${deb}")
    file(REMOVE_RECURSE "${work}")
endforeach()
