#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, as the README's
# "Installing" does, and holds it to Debian's own checkers: the package
# build stops without a maintainer, takes one from DEBFULLNAME and DEBEMAIL
# or from MIRVOLA_MAINTAINER, and the package passes lintian --pedantic with
# nothing to say, its program hardening-check. Its modes are Debian's
# whatever the umask it is built under, and Qt's translations are only
# recommended.
#
#   tests/packaging/check-package.sh build-dir
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check-package: $*" >&2; exit 1; }
package() { (cd "$build" && rm -f mirvola_*.deb && cpack "$@") >"$work/cpack.log" 2>&1; }
field() { dpkg-deb -f "$build"/mirvola_*.deb "$1"; }

# The test contact sits under a reserved domain that never delivers mail
# (RFC 2606): lintian refuses local ones such as localhost.
name="Test build"
address=test@example.invalid

if (unset DEBFULLNAME DEBEMAIL; package); then
    fail "the package was built without a maintainer"
fi
grep -q "needs its maintainer's name and e-mail address" "$work/cpack.log" || { cat "$work/cpack.log"; fail "no clear message without a maintainer"; }

DEBFULLNAME= DEBEMAIL="$name <$address>" package || { cat "$work/cpack.log"; fail "cpack failed"; }
[ "$(field Maintainer)" = "$name <$address>" ] || fail "maintainer from DEBEMAIL: $(field Maintainer)"
cmake -DMIRVOLA_MAINTAINER="$name (option) <$address>" "$build" >/dev/null
DEBFULLNAME=nobody DEBEMAIL=nobody package || { cat "$work/cpack.log"; fail "cpack failed"; }
[ "$(field Maintainer)" = "$name (option) <$address>" ] || fail "maintainer from the option: $(field Maintainer)"
cmake -DMIRVOLA_MAINTAINER= "$build" >/dev/null
DEBFULLNAME="$name" DEBEMAIL="$address" package || { cat "$work/cpack.log"; fail "cpack failed"; }
[ "$(field Maintainer)" = "$name <$address>" ] || fail "maintainer from DEBFULLNAME and DEBEMAIL: $(field Maintainer)"

deb=$(echo "$build"/mirvola_*.deb)
echo "lintian --pedantic $deb"
lintian --pedantic --display-info --display-experimental --show-overrides \
        --fail-on error,warning,info,pedantic,experimental "$deb" 2>/dev/null | tee "$work/lintian.txt"
[ ! -s "$work/lintian.txt" ] || fail "lintian has findings"

# Folders and the program 0755, every other file 0644, the ar members'
# headers as dpkg-deb writes them.
ar tv "$deb" | awk '$1 != "rw-r--r--" || $2 != "0/0"' | grep . && fail "ar members not 0644 root"
dpkg-deb -c "$deb" \
    | awk '{ want = ($6 ~ /\/$/ || $6 == "./usr/games/mirvola") ? "rwxr-xr-x" : "rw-r--r--" }
           substr($1, 2) != want' \
    | grep . && fail "modes other than 0755 for folders and the program, 0644 for files"
field Depends | grep -q qt6-translations-l10n && fail "the package depends on Qt's translations: $(field Depends)"
[ "$(field Recommends)" = qt6-translations-l10n ] || fail "the package recommends $(field Recommends)"

dpkg-deb -x "$deb" "$work/tree"
program="$work/tree/usr/games/mirvola"
zcat "$work/tree/usr/share/doc/mirvola/changelog.gz" | grep -q -- "^ -- $name <$address>  " \
    || fail "the changelog is not signed by the maintainer"
# What the installation leaves to the package: the manual pages compressed,
# and the copyright, with CC0 for the metainfo as the metainfo says.
for page in man6/mirvola.6 ru/man6/mirvola.6; do
    gzip -t "$work/tree/usr/share/man/$page.gz" 2>/dev/null || fail "the manual page $page is not compressed"
done
grep -qx "Files: packaging/org.mirvola.Mirvola.metainfo.xml" "$work/tree/usr/share/doc/mirvola/copyright" \
    && grep -qx "License: CC0-1.0" "$work/tree/usr/share/doc/mirvola/copyright" \
    || fail "the copyright has no CC0 stanza for the metainfo"
# Two of hardening-check's findings cannot be met here. Debian 12's C library
# start files carry no control-flow marking, so no program linked on it has
# one (/usr/bin/ls has none). And the program makes no libc call whose buffer
# size the compiler knows, so FORTIFY has nothing to replace, which
# hardening-check counts as missing: that the flags reach every compilation
# is checked below instead.
# Debian 13's hardening-check also asks for branch protection, which is
# arm64's (PAC and BTI); elsewhere -fcf-protection, held to below, is its
# counterpart.
branch=()
if [ "$(dpkg --print-architecture)" != arm64 ] && [[ "$(hardening-check --help 2>&1)" == *--nobranchprotection* ]]; then
    branch=(--nobranchprotection)
fi
hardening-check --nocfprotection --nofortify "${branch[@]}" "$program"
for flag in -fstack-protector-strong -fstack-clash-protection -fcf-protection -D_FORTIFY_SOURCE=2; do
    if ninja -C "$build" -t commands app/mirvola | grep -- ' -c ' | grep -q -v -- " $flag "; then
        fail "a compilation of the program lacks $flag"
    fi
done
echo "package checked"
