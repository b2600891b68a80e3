#!/usr/bin/env bash
# A packager's build: a fresh Release configure with the default options (only the compiler
# launcher added, so that ccache makes it quick), the package built from it with cpack, and the
# package checked as Debian would. The build must raise no warning at all, since a packager's
# compiler may be the one that turns it into an error.
#     release_build.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
top=$1
build=$2
release=$build/release-check
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# The package needs the program, its library, help file and font, the manual page and icons;
# installing needs no more than those built.
cmake -S "$top" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${launcher[@]}" >"$release.configure.log" 2>&1 ||
    { cat "$release.configure.log" >&2; fail "the Release configure failed"; }
grep -q 'WARNINGS_AS_ERRORS:BOOL=OFF' "$release/CMakeCache.txt" ||
    fail "a plain configure makes warnings errors"
# Every object afresh, so that each warning shows (ccache keeps it quick).
cmake --build "$release" --target clean >/dev/null
cmake --build "$release" --target setup halvui packaging_files >"$release.build.log" 2>&1 ||
    { tail -50 "$release.build.log" >&2; fail "the Release build failed"; }
! grep -n 'warning:' "$release.build.log" || fail "the Release build raised warnings"
# The tests' kill and pause at a chosen write are not in a packager's program.
! grep -q -a -e SETUP_KILL_AT_WRITE -e SETUP_PAUSE_AT_WRITE "$release/bin/setup" ||
    fail "the Release program reads the tests' kill and pause variables"

rm -rf "$release/package"
cpack -G DEB --config "$release/CPackConfig.cmake" -B "$release/package" >"$release.cpack.log" 2>&1 ||
    { cat "$release.cpack.log" >&2; fail "cpack failed on the Release build"; }
packages=("$release"/package/changer-setup_*.deb)
[ -f "${packages[0]}" ] || fail "no package in $release/package"
"$top/tests/packaging/check_package.sh" "${packages[0]}"
echo "a Release build with the default options builds without a warning and packages cleanly"
