# Optimised builds on Linux are hardened the way Debian builds its packages
# (dpkg-buildflags with hardening=+all): stack protector, fortified libc
# calls, format-string checks, a position-independent executable and
# read-only relocations bound at start. Stack-clash and control-flow
# protection come on top where the compiler has them; Debian's
# hardening-check asks for the latter.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR MSVC)
    return()
endif()

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)

# Debian's compilers build position-independent executables by default, and
# dpkg-buildflags then adds nothing; asking for PIC everywhere would change
# the game's code, not only its hardening.
check_cxx_source_compiles("#ifndef __PIE__\n#error not PIE\n#endif\nint main() {}" MIRVOLA_COMPILER_BUILDS_PIE)
if(NOT MIRVOLA_COMPILER_BUILDS_PIE)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

set(hardening_flags -fstack-protector-strong -Wformat -Werror=format-security)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "MIRVOLA_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
        list(APPEND hardening_flags ${flag})
    endif()
endforeach()
# AddressSanitizer checks the libc calls itself; the fortified ones would
# bypass its interceptors.
if(NOT MIRVOLA_SANITIZE)
    list(APPEND hardening_flags -D_FORTIFY_SOURCE=2)
endif()

set(optimised $<CONFIG:Release,RelWithDebInfo>)
add_compile_options("$<${optimised}:${hardening_flags}>")
add_link_options("$<${optimised}:LINKER:-z,relro,-z,now>")
