#!/usr/bin/env bash
# The Debian package, unpacked into a scratch root, and the same files installed by CMake under a
# scratch prefix: each holds what the package promises, and the installed program runs from
# there, finding its library and help file beside itself.
#     package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
top=$1
build=$2
scratch=$(mktemp -d "$build/package-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
packages=("$scratch"/package/changer-setup_*.deb)
[ -f "${packages[0]}" ] || fail "no package in $scratch/package"
dpkg-deb --field "${packages[0]}" Depends | grep -q libqt6widgets6 ||
    fail "the package does not depend on Qt's widgets"
dpkg -x "${packages[0]}" "$scratch/root"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null

expected_usage=$("$build/bin/setup" --help)
for root in "$scratch/root/usr" "$scratch/prefix"; do
    for file in lib/changer-setup/setup lib/changer-setup/HALVUI.DLL lib/changer-setup/setup.hlp \
        lib/changer-setup/halvsys.ttf \
        share/applications/changer-setup.desktop share/man/man1/setup.1 \
        share/icons/hicolor/32x32/apps/changer-setup.png \
        share/icons/hicolor/64x64/apps/changer-setup.png; do
        [ -s "$root/$file" ] || fail "$root/$file is missing"
    done
    [ -L "$root/bin/setup" ] || fail "$root/bin/setup is not the link to the program"
    grep -qx "Exec=setup" "$root/share/applications/changer-setup.desktop" ||
        fail "the desktop entry does not start setup"
    grep -qx "Icon=changer-setup" "$root/share/applications/changer-setup.desktop" ||
        fail "the desktop entry does not name the icon"
    # The manual page is the usage text: every option, variable and status of it.
    for word in '/S FOLDER' NET_CFG UI_SCRIPT UI_TRANSCRIPT UI_SCREENSHOT 255; do
        grep -qF -- "$word" "$root/share/man/man1/setup.1" || fail "setup(1) lacks $word"
    done
    grep -q '^\.SH "EXIT STATUS"' "$root/share/man/man1/setup.1" || fail "setup(1) has no exit status"

    [ "$("$root/bin/setup" --help)" = "$expected_usage" ] || fail "$root/bin/setup --help differs"

    # The whole job, from the command on PATH: Config on ENG of a demo copy.
    net_cfg=$("$top/tools/make-demo-scratch" "$scratch/demo-$(basename "$root")")
    printf 'click 1025\nclick 1\nanswer yes\nanswer ok Changer Setup Succeeded\n' >"$scratch/script"
    status=0
    (cd "$(dirname "$net_cfg")/disk" &&
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$root/bin:$PATH" \
            NET_CFG="$net_cfg" UI_SCRIPT="$scratch/script" UI_TRANSCRIPT="$scratch/transcript" \
            setup 2>"$scratch/errors") || status=$?
    [ "$status" = 0 ] || { cat "$scratch/errors" "$scratch/transcript" >&2; fail "status $status"; }
    grep -q "UNLOAD AUTOLDR5" "$(dirname "$net_cfg")/network/ENG/SYS/SYSTEM/kstop.ncf" ||
        fail "the installed program did not change ENG's stop script"
done
echo "the package and the install hold the program, its library, help, desktop entry, icon and manual page"
