#!/usr/bin/env bash
# The program's windows on a real X server, started as the desktop entry starts it, carry the
# package's icon (_NET_WM_ICON) and the entry's class (StartupWMClass), so a task bar shows them
# as the menu's entry. (The entry's name is the application's desktop file name too, which
# Wayland reads; X has no property for it.)
#     window_icon_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
top=$1
build=$2
scratch=$(mktemp -d "$build/window-icon-XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in Xvfb xprop xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps installs it)"
done
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=:$(cat "$scratch/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM UI_SCRIPT UI_TRANSCRIPT

net_cfg=$("$top/tools/make-demo-scratch" "$scratch/demo")
(cd "$(dirname "$net_cfg")/disk" && exec -a changer-setup "$build/bin/setup" --net-cfg "$net_cfg") \
    >"$scratch/out" 2>"$scratch/err" &
pids+=($!)
# The dialog's window, once it is mapped: its icon and its desktop entry.
for _ in $(seq 150); do
    for window in $(xwininfo -root -tree 2>/dev/null | awk '/"Keelvane Changer Option/ { print $1 }'); do
        properties=$(xprop -id "$window" WM_CLASS _NET_WM_ICON 2>/dev/null) || continue
        if grep -q '^_NET_WM_ICON(CARDINAL) = .*Icon (32 x 32)' <<<"$properties"; then
            grep -qx 'WM_CLASS(STRING) = "changer-setup", "changer-setup"' <<<"$properties" ||
                fail "the window's class is not the desktop entry's: $(head -1 <<<"$properties")"
            grep -qx 'StartupWMClass=changer-setup' "$top/packaging/changer-setup.desktop" ||
                fail "the desktop entry names no StartupWMClass"
            echo "the program's window carries its icon and its desktop entry's class"
            exit 0
        fi
    done
    sleep 0.2
done
fail "no window of the program with an icon: $(xwininfo -root -tree | head -20) $(cat "$scratch/err")"
