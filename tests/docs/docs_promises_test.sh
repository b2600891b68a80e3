#!/usr/bin/env bash
# Runs what the shipped texts promise, where it can be run, on scratch copies of the demo network:
#  - every workstation-file key the README and the manual page list is accepted, and an unknown
#    one is not;
#  - every response-file key the help file and --help list is accepted, and an unknown one is not;
#  - the files a Config puts in place are renamed in the order the help file gives;
#  - a restore puts back mediasvc.cfg, kstop.ncf and the modules as they were before the Config,
#    as --help says; with nothing to restore it ends with status 4 and writes nothing.
#     docs_promises_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
top=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
setup=$build/bin/setup
help=$top/resources/setup.hlp
scratch=$(mktemp -d "${TMPDIR:-/tmp}/docs-test-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$scratch"' EXIT
unset NET_CFG UI_SCRIPT UI_TRANSCRIPT UI_SCREENSHOT DISPLAY WAYLAND_DISPLAY

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A fresh copy of the demo network; prints its workstation file.
demo() {
    tools_parent=$scratch/runs
    BUILD_DIR=$build "$top/tools/make-demo-scratch" "$tools_parent"
}

# The lines of one help topic.
topic() {
    awk -v want="[context $1]" '/^\[context / { inside = ($0 == want); next } inside' "$help"
}

# --- The workstation file's keys ------------------------------------------------------------
declare -A workstationValue=(
    [defaultserver]=SALES [attached]=SALES,ENG [currentdrive]=A [semaphorelease]=60
    [configpreview]=No)
documented=$(
    {
        # The README's example file: its [Workstation] lines.
        awk '/^```ini$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$top/README.md" |
            awk '/^\[/ { section = tolower($0); next } section == "[workstation]"' |
            sed -n 's/^\([A-Za-z]*\)=.*/\1/p'
        # The manual page's [Workstation] entries.
        awk '/^\.SS / { section = $2; next } section == "[Workstation]" && /^\.B[IR] / { print $2 }' \
            "$top/packaging/changer-setup-net.cfg.5.in" | sed 's/=.*//'
    } | tr 'A-Z' 'a-z' | sort -u)
[ "$(echo "$documented" | wc -w)" -ge 4 ] || fail "found too few workstation keys in the docs"
net=$(demo)
{
    echo "[Workstation]"
    for key in $documented; do
        [ -n "${workstationValue[$key]:-}" ] || fail "the docs list workstation key $key, which this test has no value for"
        echo "$key=${workstationValue[$key]}"
    done
    sed -n '/^\[Servers\]/,$p' "$net"
} >"$net.all"
mv "$net.all" "$net"
for extra in "" "Bogus=1"; do
    cfg=$net
    if [ -n "$extra" ]; then
        cfg=$net.bogus
        sed "s/^\[Servers\]/$extra\n[Servers]/" "$net" >"$cfg"
    fi
    status=0
    "$setup" --net-cfg "$cfg" --show ENG >"$scratch/show.out" 2>"$scratch/show.err" || status=$?
    if [ -z "$extra" ]; then
        [ "$status" = 0 ] && ! grep -q "$cfg" "$scratch/show.err" ||
            { cat "$scratch/show.err" >&2; fail "a documented workstation key was refused (status $status)"; }
    else
        grep -q "$cfg" "$scratch/show.err" || fail "an unknown workstation key was not refused"
    fi
done
echo "workstation keys accepted: $(echo $documented)"

# --- The response file's keys ---------------------------------------------------------------
# The help file's example: each KEY=VALUE with the section above it.
topic 4 | awk '/^The file \(comments/ { inside = 1; next } /^A key left out/ { inside = 0 } inside' |
    sed 's/^ *//; s/  .*//' | grep -E '^(\[[A-Za-z0-9]+\]|[A-Za-z0-9]+=)' >"$scratch/help-keys.ini"
grep -q '^\[Changer1\]' "$scratch/help-keys.ini" || fail "found no response file in help topic 4"
# The demo's SALES runs its backup server: one server keeps the run's status that of a key check.
# Its changer has two drives, of which it describes the first: the second as the demo's.
sed -i 's/^Servers=.*/Servers=ENG/; s/^Drive1Slots=.*/&\nDrive2ScsiId=5\nDrive2Group=CHGB/' \
    "$scratch/help-keys.ini"
# Every key --help names is in the help file's example, and so is run below.
normal() { tr 'A-Z' 'a-z' | sed 's/[0-9]\.\.[0-9]//g; s/[0-9]//g'; }
helpKeys=$(awk '/^\[/ { section = $0; next } /=/ { sub(/=.*/, ""); print section " " $0 }' \
    "$scratch/help-keys.ini" | sed 's/\[GroupDrives\] .*/[GroupDrives] GROUP/' | normal | sort -u)
usageKeys=$("$setup" --help | awk '/^Response file keys:/ { inside = 1; next } /^[A-Z].*:$/ { inside = 0 }
    inside && /^  \[/ { print $1 " " $2 }' | sed 's/\[GroupDrives\] .*/[GroupDrives] GROUP/' | normal | sort -u)
[ -n "$usageKeys" ] || fail "--help lists no response file keys"
missing=$(comm -23 <(echo "$usageKeys") <(echo "$helpKeys"))
[ -z "$missing" ] || fail "--help lists response file keys the help file does not: $missing"
missing=$(comm -13 <(echo "$usageKeys") <(echo "$helpKeys"))
[ -z "$missing" ] || fail "the help file lists response file keys --help does not: $missing"
net=$(demo)
for file in help-keys bogus; do
    [ "$file" = bogus ] && sed 's/^\[Answers\]/[Answers]\nBogus=Yes/' "$scratch/help-keys.ini" >"$scratch/bogus.ini"
    status=0
    (cd "$(dirname "$net")/disk" && "$setup" --net-cfg "$net" /R "$scratch/$file.ini" /P) \
        >"$scratch/keys.out" 2>"$scratch/keys.err" || status=$?
    if [ "$file" = help-keys ]; then
        [ "$status" = 0 ] || { cat "$scratch/keys.out" "$scratch/keys.err" >&2
            fail "the help file's response file was not taken (status $status)"; }
    else
        [ "$status" = 2 ] || fail "an unknown response file key was taken (status $status)"
    fi
done
echo "response file keys accepted: $(echo "$helpKeys" | wc -l)"

# --- The order of changes -------------------------------------------------------------------
# The help's list: each term line between "in this order" and the end of the list names the
# files of one step, in order; Gnnnnn stands for any generation's number.
order=$(topic 7 | awk '/in this order:$/ { inside = 1; next } /^When every file/ { inside = 0 }
    inside && /^[^ ]/' | tr ',' '\n' | sed 's/^ *//; s/.*\\//' | grep .)
[ "$(echo "$order" | wc -l)" -ge 8 ] || fail "help topic 7 lists no order of changes"
rank() {
    local name i=0
    name=$(basename "$1" | sed 's/^G[0-9]\{5\}\./Gnnnnn./')
    while read -r listed; do
        if [ "${name,,}" = "${listed,,}" ]; then
            echo "$i"
            return
        fi
        i=$((i + 1))
    done <<<"$order"
    echo "none"
}
command -v strace >/dev/null || fail "strace is not installed (tools/install-deps installs it)"
net=$(demo)
network=$(dirname "$net")/network
cp -R "$network" "$scratch/before"
# Nothing to restore yet: status 4, as the help and the README say, and nothing written.
status=0
"$setup" --net-cfg "$net" /U ENG >"$scratch/nothing.out" 2>&1 || status=$?
[ "$status" = 4 ] || { cat "$scratch/nothing.out" >&2; fail "/U with nothing to restore ended with $status, not 4"; }
diff -r "$scratch/before" "$network" >&2 || fail "/U with nothing to restore changed the server"
# The demo's job with its second drive in a group of its own: the configuration changes too.
sed 's/^Drive2Group=.*/Drive2Group=CHGX/' "$(dirname "$net")/disk/JOB.INI" >"$scratch/job.ini"
status=0
(cd "$(dirname "$net")/disk" &&
    # LeakSanitizer cannot run under ptrace; the other runs here still look for leaks.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        strace -f -qq -e trace=rename,renameat,renameat2 -o "$scratch/renames" \
        "$setup" --net-cfg "$net" /R "$scratch/job.ini") >"$scratch/run.out" 2>&1 || status=$?
[ "$status" = 0 ] || { cat "$scratch/run.out" >&2; fail "the demo's job did not configure ENG"; }
# The run's renames onto the server's files, in order (the semaphore file is the lock's).
grep -o 'rename[a-z0-9]*(.*' "$scratch/renames" | grep -v '= -1' |
    sed -n 's/.*"[^"]*", [^"]*"\([^"]*\)".*/\1/p' | grep -v '\.semaphores$' >"$scratch/targets"
[ -s "$scratch/targets" ] || fail "strace saw no renames (is ptrace allowed here?)"
last=-1
seen=""
while read -r target; do
    r=$(rank "$target")
    [ "$r" != none ] || fail "the run put $(basename "$target") in place, which help topic 7 does not list"
    [ "$r" -ge "$last" ] || fail "the run put $(basename "$target") in place after $seen, against help topic 7's order"
    last=$r
    seen=$(basename "$target")
done <"$scratch/targets"
for must in mediasvc.cfg kstop.ncf MEDIASVC.TRN; do
    grep -qix "\(.*/\)\?$must" "$scratch/targets" || fail "the run did not put $must in place"
done
echo "renames in the help's order: $(wc -l <"$scratch/targets")"

# --- What restore puts back -----------------------------------------------------------------
config=VOL1/KEELVANE/NLM/mediasvc.cfg
script=SYS/SYSTEM/kstop.ncf
cmp -s "$scratch/before/ENG/$config" "$network/ENG/$config" && fail "the Config did not change mediasvc.cfg"
status=0
"$setup" --net-cfg "$net" /U ENG >"$scratch/restore.out" 2>&1 || status=$?
[ "$status" = 0 ] || { cat "$scratch/restore.out" >&2; fail "/U ENG did not restore (status $status)"; }
for file in "$config" "$script"; do
    cmp "$scratch/before/ENG/$file" "$network/ENG/$file" >&2 ||
        fail "/U ENG did not put $file back as it was before the Config"
done
for module in AUTOLDR5.NLM AUTOLDR5.MSG; do
    file=VOL1/KEELVANE/NLM/$module
    if [ -e "$scratch/before/ENG/$file" ]; then
        cmp -s "$scratch/before/ENG/$file" "$network/ENG/$file" ||
            fail "/U ENG did not put $module back as it was before the Config"
    else
        [ ! -e "$network/ENG/$file" ] || fail "/U ENG left $module, which the Config added"
    fi
done
echo "restore put back mediasvc.cfg, kstop.ncf and the modules"
