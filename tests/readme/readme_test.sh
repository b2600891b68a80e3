#!/usr/bin/env bash
# Runs the README's commands as written: every line of its ```sh blocks, in order, in one shell,
# from a copy of the source tree's top whose build folder is the build under test, without a
# display. ./test is not among them: it is what runs this. The one command that needs root,
# "sudo apt install ./FILE", is checked by its FILE existing (package_test.sh installs it into a
# scratch root).
#     readme_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
top=$1
build=$2
# Outside the build: its folder holds a link back to the build.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/readme-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The tree's top as a user's clone sees it, with its build folder.
mkdir "$scratch/top"
for entry in "$top"/* "$top"/.[!.]*; do
    [ -e "$entry" ] || continue
    name=$(basename "$entry")
    [ "$name" = build ] || [ "$name" = .git ] || ln -s "$entry" "$scratch/top/$name"
done
ln -s "$build" "$scratch/top/build"

commands=$scratch/commands.sh
{
    echo 'set -euo pipefail'
    awk '/^```sh$/ { inside = 1; next } /^```$/ { inside = 0; next } inside' "$top/README.md"
} >"$commands"
count=$(($(wc -l <"$commands") - 1))
[ "$count" -gt 0 ] || { echo "FAIL: the README has no commands" >&2; exit 1; }

status=0
(cd "$scratch/top" &&
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u UI_SCRIPT -u UI_TRANSCRIPT \
        -u UI_SCREENSHOT -u NET_CFG -u BUILD_DIR bash -v "$commands") >"$scratch/output" 2>&1 ||
    status=$?
if [ "$status" != 0 ]; then
    cat "$scratch/output" >&2
    echo "FAIL: a README command failed (status $status); its output is above" >&2
    exit 1
fi

fail() {
    cat "$scratch/output" >&2
    echo "FAIL: $*" >&2
    exit 1
}
grep -q "^Usage: ./run" "$scratch/output" || fail "./run --help printed no usage"
grep -q "^Usage: setup" "$scratch/output" || fail "setup --help printed no usage"
grep -q "^tour: done" "$scratch/output" || fail "./run did not play the tour to its end"
grep -q "Changer Setup Succeeded" "$scratch/top/config.transcript" ||
    fail "the Config script did not succeed"

# The package the README installs is the one its commands built.
grep -o 'sudo apt install \./[^`]*' "$top/README.md" | while read -r _ _ _ file; do
    (cd "$scratch/top" && compgen -G "$file" >/dev/null) || fail "$file was not built"
done
echo "the README's $count commands ran"
