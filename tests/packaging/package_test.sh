#!/usr/bin/env bash
# The Debian package, unpacked into a scratch root, and the same files installed by CMake under a
# scratch prefix: each holds what the package promises, and the installed program runs from
# there, finding its library and help file beside itself. The package passes lintian and
# desktop-file-validate, and the program started from the menu without a workstation file says
# so in a message box.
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

# The usage text of the command under the name it is installed as.
expected_usage=$(exec -a changer-setup "$build/bin/setup" --help)
[ "$(head -1 <<<"$expected_usage")" != "$(exec -a setup "$build/bin/setup" --help | head -1)" ] ||
    fail "the usage text does not name the command it was started as"
for root in "$scratch/root/usr" "$scratch/prefix"; do
    for file in libexec/changer-setup/setup share/changer-setup/HALVUI.DLL \
        share/changer-setup/setup.hlp share/changer-setup/halvsys.ttf \
        share/applications/changer-setup.desktop share/man/man1/changer-setup.1.gz \
        share/man/man5/changer-setup-net.cfg.5.gz \
        share/metainfo/example.halvard.changer_setup.metainfo.xml \
        share/doc/changer-setup/copyright share/doc/changer-setup/changelog.gz \
        share/doc/changer-setup/examples/JOB.INI share/doc/changer-setup/examples/NET.CFG \
        share/icons/hicolor/scalable/apps/changer-setup.svg; do
        [ -s "$root/$file" ] || fail "$root/$file is missing"
    done
    # The icon theme's sizes, each drawn at its size.
    for size in 16 24 32 48 64 128 256; do
        icon=$root/share/icons/hicolor/${size}x${size}/apps/changer-setup.png
        file "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not $size pixels"
    done
    # The program's data lives in share, reached through links beside the program.
    for name in HALVUI.DLL setup.hlp halvsys.ttf; do
        [ "$(readlink "$root/libexec/changer-setup/$name")" = "../../share/changer-setup/$name" ] ||
            fail "$root/libexec/changer-setup/$name is not the link to its data"
    done
    [ "$(readlink "$root/bin/changer-setup")" = ../libexec/changer-setup/setup ] ||
        fail "$root/bin/changer-setup is not the link to the program"
    [ ! -e "$root/bin/setup" ] || fail "$root/bin/setup: a name far too generic for PATH"
    grep -qx "Exec=changer-setup" "$root/share/applications/changer-setup.desktop" ||
        fail "the desktop entry does not start changer-setup"
    grep -qx "Icon=changer-setup" "$root/share/applications/changer-setup.desktop" ||
        fail "the desktop entry does not name the icon"
    # The manual page is the usage text: every option, variable and status of it, the response
    # file's keys and the files the program leaves on a server.
    manual=$(zcat "$root/share/man/man1/changer-setup.1.gz")
    for word in '/S FOLDER' NET_CFG UI_SCRIPT UI_TRANSCRIPT UI_SCREENSHOT 255 \
        '[Setup] Servers' '[Answers] Confirm' 'Drive1..4Slots' '[GroupDrives] GROUP' \
        mediasvc.hsi mediasvc.hs0 kstop.hs0 KVSetup.Config SemaphoreLease; do
        grep -qF -- "$word" <<<"$manual" || fail "changer-setup(1) lacks $word"
    done
    for section in NAME SYNOPSIS '"EXIT STATUS"' '"RESPONSE FILE KEYS"' '"FILES"' '"EXAMPLES"' \
        '"SEE ALSO"'; do
        grep -q "^\.SH $section" <<<"$manual" || fail "changer-setup(1) has no section $section"
    done
    grep -q '^changer\\-setup \\- ' <<<"$manual" || fail "changer-setup(1) is not named changer-setup"
    grep -q '^\.TH CHANGER\\-SETUP 1 "[0-9]\{1,2\} [A-Z][a-z][a-z] 20[0-9][0-9]"' <<<"$manual" ||
        fail "changer-setup(1) has no date: $(head -1 <<<"$manual")"
    zcat "$root/share/man/man5/changer-setup-net.cfg.5.gz" | grep -q '^\.SH EXAMPLES' ||
        fail "changer-setup-net.cfg(5) has no example"

    [ "$("$root/bin/changer-setup" --help)" = "$expected_usage" ] ||
        fail "$root/bin/changer-setup --help differs"

    # The whole job, from the command on PATH: Config on ENG of a demo copy.
    net_cfg=$("$top/tools/make-demo-scratch" "$scratch/demo-$(basename "$root")")
    printf 'click 1025\nclick 1\nanswer yes\nanswer ok Changer Setup Succeeded\n' >"$scratch/script"
    status=0
    (cd "$(dirname "$net_cfg")/disk" &&
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$root/bin:$PATH" \
            NET_CFG="$net_cfg" UI_SCRIPT="$scratch/script" UI_TRANSCRIPT="$scratch/transcript" \
            changer-setup 2>"$scratch/errors") || status=$?
    [ "$status" = 0 ] || { cat "$scratch/errors" "$scratch/transcript" >&2; fail "status $status"; }
    grep -q "UNLOAD AUTOLDR5" "$(dirname "$net_cfg")/network/ENG/SYS/SYSTEM/kstop.ncf" ||
        fail "the installed program did not change ENG's stop script"

    # Started from the menu: in the home folder, with no workstation file there or named.
    home=$scratch/home-$(basename "$root")
    mkdir -p "$home"
    printf 'answer ok No workstation file was found\n' >"$scratch/menu.script"
    status=0
    (cd "$home" && env -u NET_CFG -u XDG_CONFIG_HOME -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" \
        PATH="$root/bin:$PATH" UI_SCRIPT="$scratch/menu.script" \
        UI_TRANSCRIPT="$scratch/menu.transcript" changer-setup 2>"$scratch/menu.errors") || status=$?
    [ "$status" = 0 ] || { cat "$scratch/menu.errors" "$scratch/menu.transcript" >&2; fail "from the menu: status $status"; }
    # One box, naming every place it looked and what to do from a desktop.
    grep -qF "Looked for $home/NET.CFG, $home/.config/changer-setup/NET.CFG or /etc/changer-setup/NET.CFG." \
        "$scratch/menu.transcript" && grep -qF "From a desktop, put it in" "$scratch/menu.transcript" ||
        { cat "$scratch/menu.transcript" >&2; fail "the message box does not say where it looked"; }
    [ "$(grep -c '^message ' "$scratch/menu.transcript")" = 1 ] ||
        { cat "$scratch/menu.transcript" >&2; fail "more than one box from the menu"; }
    # The README's workstation file, as printed, with the folders of a scratch network: the
    # installed program configures ENG with it.
    own=$scratch/own-$(basename "$root")
    cp -R "$top/demo/network" "$own"
    mkdir -p "$own/floppy"
    cp "$top/demo/disk/"* "$own/floppy/"
    printed=$(awk '/^```ini$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$top/README.md")
    [ "$printed" = "$(cat "$top/packaging/NET.CFG")" ] ||
        fail "the README's workstation file is not the package's examples/NET.CFG"
    sed -e "s|/mnt/netware/sales|$own/SALES|; s|/mnt/netware/eng|$own/ENG|; s|/media/floppy|$own/floppy|" \
        "$root/share/doc/changer-setup/examples/NET.CFG" >"$own/NET.CFG"
    sed -i 's/^Servers=.*/Servers=ENG/' "$own/floppy/JOB.INI"
    (cd "$own/floppy" && PATH="$root/bin:$PATH" changer-setup --net-cfg "$own/NET.CFG" /R JOB.INI) \
        >"$scratch/own.out" 2>"$scratch/own.errors" ||
        { cat "$scratch/own.out" "$scratch/own.errors" >&2; fail "the README's workstation file configures nothing"; }
    grep -qx 'ENG: configured' "$scratch/own.out" || fail "ENG was not configured: $(cat "$scratch/own.out")"
done
"$top/tests/packaging/check_package.sh" "${packages[0]}"
echo "the package and the install hold the program, its library, help, desktop entry, icon and manual page"
