#!/usr/bin/env bash
# The tour as ./run plays it without a display: every step printed with its picture, what
# Config changed on the server as differences, and status 0.
#     tour_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
top=$1
build=$2
pictures=$(mktemp -d "$build/tour-test-XXXXXX")
trap 'rm -rf "$pictures"' EXIT

fail() {
    echo "FAIL: $*" >&2
    printf '%s\n' "$output" >&2
    exit 1
}

status=0
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u UI_SCRIPT -u UI_TRANSCRIPT \
    BUILD_DIR="$build" "$top/tools/tour" "$pictures" 2>&1) || status=$?
[ "$status" = 0 ] || fail "the tour ended with status $status"

for picture in 1-start 2-server 3-changer 4-scsi-list 5-preview 6-config; do
    file=$pictures/$picture.png
    [ -s "$file" ] || fail "no picture $file"
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "$file is not a PNG"
    grep -qF "picture: $file" <<<"$output" || fail "the picture $file is not named"
done
expected=(
    "1. Start: setup finds the servers"
    "message 0x40 Cannot install changer option while Keelvane is activated"
    "4. Add: the SCSI Assignments list"
    "5. Config: the preview shows the changes"
    "dialog 4001 end 1"
    "message 0x40 Changer Setup Succeeded"
    "new file network/ENG/VOL1/KEELVANE/NLM/mediasvc.hsi"
    "new file network/ENG/VOL1/KEELVANE/NLM/AUTOLDR5.NLM"
    "+++ network/ENG/VOL1/KEELVANE/NLM/mediasvc.cfg"
    "+CHANGERTYPE=21"
    "+GROUP=DLTB"
    "+UNLOAD AUTOLDR5"
    "tour: done; the pictures of the steps are in $pictures/"
)
for line in "${expected[@]}"; do
    grep -qF -- "$line" <<<"$output" || fail "the tour does not say \"$line\""
done
# Started again after Config, the program shows the new changer read back from the server.
if cmp -s "$pictures/1-start.png" "$pictures/6-config.png"; then
    fail "after Config the program shows ENG as before"
fi
echo "the tour played its six steps"
