#!/usr/bin/env bash
# The Debian source package as Debian's tools build it, offline: the tree copied twice into
# folders of different names, each built with dpkg-buildpackage; the two builds give the same
# files byte for byte; lintian passes the source and binary packages without an error or a
# warning; the binary has Debian's hardening, a -dbgsym package beside it and an Installed-Size
# that fits its files; the autopkgtest runs against the package unpacked.
#     source_package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
top=$1
build=$2
scratch=$(mktemp -d "$build/source-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in dpkg-buildpackage dh lintian; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps installs it)"
done

# The tree as its repository holds it (with the changes not yet committed), nothing of a build.
copy() {
    mkdir -p "$1/changer-setup"
    (cd "$top" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$1/changer-setup")
}
copy "$scratch/first"
copy "$scratch/second-build"
(cd "$scratch/first/changer-setup" && dpkg-buildpackage -us -uc) >"$scratch/first.log" 2>&1 ||
    { tail -40 "$scratch/first.log" >&2; fail "dpkg-buildpackage failed"; }
(cd "$scratch/second-build/changer-setup" && dpkg-buildpackage -us -uc -b) >"$scratch/second.log" 2>&1 ||
    { tail -40 "$scratch/second.log" >&2; fail "the second dpkg-buildpackage failed"; }

debs=("$scratch"/first/changer-setup_*_*.deb)
package=${debs[0]}
[ -f "$package" ] || fail "no binary package"
for deb in "$scratch"/first/*.deb; do
    cmp -s "$deb" "$scratch/second-build/$(basename "$deb")" ||
        fail "$(basename "$deb") differs between two builds of the same tree"
done
compgen -G "$scratch/first/changer-setup-dbgsym_*.deb" >/dev/null || fail "no -dbgsym package"

# lintian on the source and the binary packages: no error, warning or pedantic finding.
report=$(lintian --pedantic --display-info "$scratch"/first/changer-setup_*_*.changes 2>&1 |
    grep -v '^running with root privileges') || true
if grep -E '^(E|W|P):' <<<"$report"; then
    fail "lintian's findings above"
fi
if grep -E 'hardening-no' <<<"$report"; then
    fail "the program lacks Debian's hardening"
fi
[ -n "$(find "$scratch/first" -maxdepth 1 -name '*.dsc')" ] || fail "no source package"
"$top/tests/packaging/check_package.sh" "$package"

root=$scratch/root
dpkg -x "$package" "$root"
program=$root/usr/libexec/changer-setup/setup
[ -x "$program" ] || fail "the program is not in /usr/libexec/changer-setup"
symbols=$(objdump -T "$program")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector in the program"
grep -qE '__[a-z]+_chk$' <<<"$symbols" || fail "no fortified functions in the program"
# Installed-Size counts the files, in KiB as dpkg does, a KiB for each folder and link, and the
# control files (md5sums): not much more.
installed=$(dpkg-deb --field "$package" Installed-Size)
files=$(find "$root" -type f -printf '%s\n' | awk '{ total += int(($1 + 1023) / 1024) } END { print total }')
entries=$(find "$root" ! -type f | wc -l)
[ "$installed" -ge "$files" ] && [ "$installed" -le $((files + entries + 16)) ] ||
    fail "Installed-Size $installed KiB for $files KiB of files"
[ -n "$(dpkg-deb --field "$package" Homepage)" ] || fail "no Homepage"

# The autopkgtest, on the package unpacked, from the source tree as autopkgtest runs it.
mkdir "$scratch/autopkgtest"
(cd "$scratch/first/changer-setup" &&
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u NET_CFG PATH="$root/usr/bin:$PATH" \
        AUTOPKGTEST_TMP="$scratch/autopkgtest" debian/tests/unattended-run) \
    >"$scratch/autopkgtest.log" 2>&1 || { cat "$scratch/autopkgtest.log" >&2; fail "the autopkgtest failed"; }
grep -q '^Tests: unattended-run$' "$top/debian/tests/control" || fail "debian/tests/control names no test"
echo "the source package builds offline, reproducibly, hardened, and passes lintian and its test"
