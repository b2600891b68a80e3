#!/usr/bin/env bash
# The built program over a throw-away fleet, as an administrator runs it from a shell: a run
# piped into head -1 still configures every server; each exit status is caused for real; the
# response file read from standard input.
#     fleet_statuses_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
top=$1
build=$2
program=$build/bin/setup
scratch=$(mktemp -d "$build/fleet-statuses-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM UI_SCRIPT UI_TRANSCRIPT

fleet=$scratch/fleet
"$top/tests/ansible/make_fleet" "$top" "$fleet" 20 "$program"
servers=$(cd "$fleet/network" && echo SRV*)
configured() { grep -q 'GROUP=VLSA' "$fleet/network/$1/VOL1/KEELVANE/NLM/mediasvc.cfg"; }
job() { sed "s/^Servers=.*/Servers=$1/" "$top/tests/ansible/JOB.INI" >"$fleet/disk/$2"; }
run() { (cd "$fleet/disk" && NET_CFG=$fleet/NET.CFG "$program" "$@"); }

# A reader that goes away after the first line: every server is still configured, the rest of
# the lines go to standard error after one line that says so, and the status is the servers'.
job '*' ALL.INI
run /R ALL.INI 2>"$scratch/pipe.errors" | head -1 >"$scratch/pipe.first"
statuses=("${PIPESTATUS[@]}")
[ "${statuses[0]}" = 0 ] || fail "piped into head -1: status ${statuses[0]}: $(cat "$scratch/pipe.errors")"
[ -s "$scratch/pipe.first" ] || fail "head -1 read nothing"
for server in $servers; do
    configured "$server" || fail "piped into head -1: $server was not configured"
done
grep -q '^setup: standard output is closed; the run goes on, its lines here$' "$scratch/pipe.errors" ||
    fail "the closed output is not said: $(head -5 "$scratch/pipe.errors")"
grep -q '^SRV20: configured$' "$scratch/pipe.errors" ||
    fail "the last server's outcome is lost: $(tail -3 "$scratch/pipe.errors")"

# Each status for real: every server done (unchanged now), some, none; a command line or a
# response file that cannot be used; no display for the dialog.
expect() {
    local want=$1 what=$2
    shift 2
    local status=0
    run "$@" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
    [ "$status" = "$want" ] || fail "$what: status $status, not $want: $(cat "$scratch/err")"
}
job SRV01,SRV02 TWO.INI
job SRV01,NOSUCH SOME.INI
job NOSUCH,NOTHERE NONE.INI
printf '[Setup]\r\nServers=SRV01\r\nColour=Blue\r\n' >"$fleet/disk/BAD.INI"
expect 0 "every server unchanged" /R TWO.INI
grep -qx 'SRV02: unchanged' "$scratch/out" || fail "no unchanged line: $(cat "$scratch/out")"
expect 1 "one server of two" /R SOME.INI
grep -qx 'NOSUCH: refused: not a server that carries the backup server' "$scratch/err" ||
    fail "the refusal is not on standard error: $(cat "$scratch/err")"
! grep -q refused "$scratch/out" || fail "a refusal on standard output: $(cat "$scratch/out")"
expect 4 "no server of two" /R NONE.INI
expect 2 "an unknown option" /R TWO.INI --frobnicate
grep -qx 'setup: unknown option --frobnicate (setup --help lists the options)' "$scratch/err" ||
    fail "the option's refusal: $(cat "$scratch/err")"
expect 2 "a response file that cannot be used" --response-file BAD.INI
grep -qx 'setup: BAD.INI:3: unknown key Colour in \[Setup\]' "$scratch/err" ||
    fail "the file's refusal: $(cat "$scratch/err")"
expect 2 "a response file that is not there" /R NOSUCH.INI
grep -qx 'setup: NOSUCH.INI: cannot be read: it does not exist' "$scratch/err" ||
    fail "the missing file: $(cat "$scratch/err")"
expect 5 "the dialog without a display"
grep -q 'no usable display' "$scratch/err" || fail "no display is not said: $(cat "$scratch/err")"

# The response file from standard input, the long forms and "--" before a name.
sed -i 's/^Type=ADIC VLS 12 SLOTS/Type=Exabyte 10i/' "$fleet/disk/TWO.INI"
sed -i '/^Drive2/d' "$fleet/disk/TWO.INI"
status=0
run --response-file - --preview <"$fleet/disk/TWO.INI" >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" = 0 ] || fail "a preview from standard input: status $status: $(cat "$scratch/err")"
grep -qx 'SRV02: previewed, nothing written' "$scratch/out" || fail "the preview: $(cat "$scratch/out")"
configured SRV01 || fail "the preview wrote"
printf '[Setup]\r\nServers=SRV01\r\nClear=Maybe\r\n' | run /R - >/dev/null 2>"$scratch/err"
[ $? = 2 ] && grep -qx 'setup: standard input:3: Clear must be Yes or No' "$scratch/err" ||
    fail "a bad file from standard input: $(cat "$scratch/err")"
cp "$fleet/disk/TWO.INI" "$fleet/disk/--odd.ini"
expect 0 "a name after --" /R -- --odd.ini
! grep -q GROUP=VLSB "$fleet/network/SRV01/VOL1/KEELVANE/NLM/mediasvc.cfg" ||
    fail "the file named after -- was not run on SRV01"
# The system's workstation file, /etc/changer-setup/NET.CFG, the last place looked in: written
# into an overlay of /etc in a mount namespace of its own, so the machine's /etc is untouched.
if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
    sed -e "s|=network/|=$fleet/network/|; s|removable disk|removable $fleet/disk|" "$fleet/NET.CFG" \
        >"$scratch/system.cfg"
    mkdir -p "$scratch/upper" "$scratch/work" "$scratch/home"
    job SRV03 ETC.INI
    status=0
    unshare -m bash -c '
        set -e
        mount --make-rprivate /
        mount -t overlay overlay -o "lowerdir=/etc,upperdir=$1/upper,workdir=$1/work" /etc
        mkdir -p /etc/changer-setup
        cp "$1/system.cfg" /etc/changer-setup/NET.CFG
        cd "$2/disk"
        env -u NET_CFG -u XDG_CONFIG_HOME HOME="$1/home" "$3" /R ETC.INI' \
        etc "$scratch" "$fleet" "$program" >"$scratch/out" 2>"$scratch/err" || status=$?
    [ "$status" = 0 ] && grep -qx 'SRV03: unchanged' "$scratch/out" ||
        fail "with /etc/changer-setup/NET.CFG: status $status: $(cat "$scratch/out" "$scratch/err")"
    [ ! -e /etc/changer-setup/NET.CFG ] || [ -e "$scratch/upper/changer-setup" ] ||
        fail "the machine's /etc was written"
else
    echo "not root: /etc/changer-setup/NET.CFG is not tried"
fi
echo "a closed output stops no server; each status said as documented"
