#!/usr/bin/env bash
# Holds the Debian packages that tests/packaging/build-debian.sh built in
# BUILD_OUT to Debian's own checkers and to what the package promises:
# lintian --pedantic on the .changes (the source package and the binary
# ones) fails on every finding of the severities FAIL_ON names (all of them
# by default; another release's lintian may ask for a newer
# Standards-Version, which this machine's does not know), but those that
# packaging/debian's lintian overrides name, each with its reason; the
# program passes hardening-check and every compilation of it had the
# hardening flags; its modes are Debian's; it depends on the Liberation
# faces and only recommends Qt's translations; the manual pages are
# compressed, the copyright has the metainfo's CC0 stanza and the changelog
# is signed by the project's team.
#
#   tests/packaging/check-package.sh BUILD_OUT [FAIL_ON]
set -euo pipefail
out=$(cd "$1" && pwd)
fail_on=${2:-error,warning,info,pedantic,experimental}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check-package: $*" >&2; exit 1; }

changes=$(echo "$out"/mirvola_*.changes)
deb=$(echo "$out"/mirvola_*_"$(dpkg --print-architecture)".deb)
if [ ! -f "$changes" ] || [ ! -f "$deb" ]; then
    fail "no .changes and package in $out"
fi
field() { dpkg-deb -f "$deb" "$1"; }

echo "lintian --pedantic $(basename "$changes") (failing on $fail_on)"
# lintian tells on its standard error that it runs as root. It fails on an
# overridden finding it shows, so the severities are held to here.
lintian --pedantic --display-info --display-experimental --show-overrides --fail-on none \
        "$changes" 2>/dev/null | tee "$work/lintian.txt"
letters=$(tr ',' '\n' <<<"$fail_on" | sed -n 's/^error$/E/p; s/^warning$/W/p; s/^info$/I/p; s/^pedantic$/P/p; s/^experimental$/X/p' | tr -d '\n')
[ -n "$letters" ] || fail "no severity to fail on in $fail_on"
grep -q "^[$letters]: " "$work/lintian.txt" && fail "lintian has findings to mend or to override with a reason"
echo "lintian: $(grep -c '^[EWIPX]: ' "$work/lintian.txt" || true) findings left, $(grep -c '^O: ' "$work/lintian.txt" || true) overridden"

# Folders and the program 0755, every other file 0644, all root's.
dpkg-deb -c "$deb" \
    | awk '{ want = ($6 ~ /\/$/ || $6 == "./usr/games/mirvola") ? "rwxr-xr-x" : "rw-r--r--" }
           substr($1, 2) != want || $2 != "root/root"' \
    | grep . && fail "modes other than 0755 for folders and the program, 0644 for files, or not root's"
field Depends | grep -q fonts-liberation2 || fail "the package does not depend on the Liberation faces: $(field Depends)"
field Depends | grep -q qt6-translations-l10n && fail "the package depends on Qt's translations: $(field Depends)"
[ "$(field Recommends)" = qt6-translations-l10n ] || fail "the package recommends $(field Recommends)"
[ "$(field Maintainer)" = "Команда Мирволы <team@mirvola.invalid>" ] || fail "the maintainer is $(field Maintainer)"

dpkg-deb -x "$deb" "$work/tree"
doc=$work/tree/usr/share/doc/mirvola
zcat "$doc/changelog.Debian.gz" | grep -q -- "^ -- Команда Мирволы <team@mirvola.invalid>  " \
    || fail "the changelog is not signed by the project's team"
zcat "$doc/NEWS.gz" | head -n 1 | grep -q "^Мирвола " || fail "the upstream NEWS is not among the documents"
for page in man6/mirvola.6 ru/man6/mirvola.6; do
    gzip -t "$work/tree/usr/share/man/$page.gz" 2>/dev/null || fail "the manual page $page is not compressed"
done
if ! grep -qx "Files: packaging/org.mirvola.Mirvola.metainfo.xml" "$doc/copyright" \
    || ! grep -qx "License: CC0-1.0" "$doc/copyright"; then
    fail "the copyright has no CC0 stanza for the metainfo"
fi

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
hardening-check --nocfprotection --nofortify "${branch[@]}" "$work/tree/usr/games/mirvola"
# The program's compilations, in the build's verbose log: those run in the
# build's folders of the game, the platform, the windows and the entry point.
grep -E '^cd [^ ]*/obj-[^ /]*/(app|game|platform|ui) && [^ ]*[cg]\+\+ .* -c ' "$out/build.log" >"$work/compilations" || true
[ "$(wc -l <"$work/compilations")" -ge 10 ] || fail "the build's log shows only $(wc -l <"$work/compilations") compilations of the program"
for flag in -fstack-protector-strong -fstack-clash-protection -fcf-protection -D_FORTIFY_SOURCE=2; do
    if grep -q -v -- " $flag " "$work/compilations"; then
        fail "a compilation of the program lacks $flag"
    fi
done
echo "package checked: $(basename "$deb"), $(stat -c %s "$deb") bytes"
