#!/usr/bin/env bash
# Checks a built package as Debian would: lintian with no error or warning (the informational
# tags left are explained in docs/architecture.md, Installing), its desktop entry and AppStream
# metainfo valid.
#     check_package.sh PACKAGE.deb
set -euo pipefail
package=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
command -v lintian >/dev/null || fail "lintian is not installed (tools/install-deps installs it)"
command -v desktop-file-validate >/dev/null ||
    fail "desktop-file-validate is not installed (tools/install-deps installs desktop-file-utils)"
report=$(lintian --fail-on error,warning --pedantic "$package" 2>&1) ||
    fail "lintian on $(basename "$package"): $report"
if grep -E '^(E|W|P):' <<<"$report"; then
    fail "lintian's findings above"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$package" "$scratch"
desktop=$scratch/usr/share/applications/changer-setup.desktop
findings=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $findings"
[ -z "$findings" ] || fail "desktop-file-validate: $findings"
# The metainfo for software centres: valid, its only note the id's .example domain.
command -v appstreamcli >/dev/null ||
    fail "appstreamcli is not installed (tools/install-deps installs appstream)"
metainfo=$scratch/usr/share/metainfo/example.halvard.changer_setup.metainfo.xml
findings=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) ||
    fail "appstreamcli validate: $findings"
if grep -E '^[EWP]:' <<<"$findings"; then
    fail "appstreamcli's findings above"
fi
