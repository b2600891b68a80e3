#!/usr/bin/env bash
# The collection in real ansible-playbook runs over a throw-away fleet of servers, the inventory
# made by its plugin from the workstation file and the program found on PATH as the package's
# changer-setup: check mode with diffs writes nothing, the run configures every server, a second
# run changes nothing byte for byte, every server's view says what it holds and kept, a restore
# puts one back, a server locked by another program fails alone with its message, and a rollout
# in batches stops after the batch that held a failed server.
#
#     ansible_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1 build_dir=$2
program=$build_dir/bin/setup
count=24
work=$(mktemp -d "${TMPDIR:-/tmp}/ansible-test.XXXXXX")
holders=()
cleanup() {
    for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

bash "$source_dir/tests/ansible/install_collection" "$source_dir" "$work/collections"
export ANSIBLE_COLLECTIONS_PATH=$work/collections
mkdir -p "$work/bin"
ln -s "$program" "$work/bin/changer-setup"
export PATH=$work/bin:$PATH
export ANSIBLE_LOCAL_TEMP=$work/ansible-tmp ANSIBLE_HOME=$work/ansible-home
export ANSIBLE_NOCOLOR=1 ANSIBLE_FORCE_COLOR=0 ANSIBLE_RETRY_FILES_ENABLED=0
export ANSIBLE_FORKS=8 ANSIBLE_HOST_KEY_CHECKING=0 ANSIBLE_STDOUT_CALLBACK=default
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY UI_SCRIPT UI_TRANSCRIPT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Every file of the fleet's servers with its digest, in a stable order.
snapshot() { (cd "$1/network" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

# "SRV01 changed=1 failed=0" for each host of the play's recap.
recap() {
    sed -n '/^PLAY RECAP/,$p' "$1" |
        sed -n 's/^\(SRV[0-9]*\) *: .*changed=\([0-9]*\).*failed=\([0-9]*\).*/\1 changed=\2 failed=\3/p' |
        sort
}

expect_recap() { # log, what each of the listed hosts shows, hosts...
    local log=$1 want=$2
    shift 2
    for host in "$@"; do
        grep -qx "$host $want" <(recap "$log") || fail "$host: expected $want in $(recap "$log" | grep "^$host " || echo 'no recap line')"
    done
}

# Waits (at most a minute, on a busy machine) until nwsem says it holds its semaphore.
wait_holding() {
    for _ in $(seq 600); do grep -q holding "$1" && return; sleep 0.1; done
    echo "FAIL: nwsem did not hold its semaphore: $(cat "$1")"
    exit 1
}

hosts() { for ((n = $1; n <= $2; n++)); do printf 'SRV%02d ' "$n"; done; }

play() { # fleet, log, playbook, extra options...
    local fleet=$1 log=$2 book=$3
    shift 3
    ansible-playbook -i "$fleet/changer_servers.yml" -e "fleet_dir=$fleet" \
        "$source_dir/tests/ansible/$book" "$@" >"$log" 2>&1
}

# The plugins' documentation reads as Ansible's own tools read it.
for plugin in changer_setup changer_setup_info; do
    ansible-doc "keelvane.changer.$plugin" >"$work/doc.log" 2>&1 ||
        fail "ansible-doc $plugin: $(head -3 "$work/doc.log")"
done
ansible-doc -t inventory keelvane.changer.changer_servers >"$work/doc.log" 2>&1 ||
    fail "ansible-doc changer_servers: $(head -3 "$work/doc.log")"

fleet=$work/fleet
bash "$source_dir/tests/ansible/make_fleet" "$source_dir" "$fleet" "$count" "$program"
before=$(snapshot "$fleet")

# The inventory from the workstation file: every server a host of backup_servers with its
# net_cfg; nothing on a server written to make it.
ansible-inventory -i "$fleet/changer_servers.yml" --list >"$work/inventory.log" 2>&1 ||
    fail "the inventory plugin: $(tail -5 "$work/inventory.log")"
python3 - "$work/inventory.log" "$fleet/NET.CFG" "$count" <<'PYTHON' || fail "the inventory: $(head -c 600 "$work/inventory.log")"
import json, sys
inventory = json.load(open(sys.argv[1]))
hosts = inventory["backup_servers"]["hosts"]
assert hosts == ["SRV%02d" % n for n in range(1, int(sys.argv[3]) + 1)], hosts
assert all(inventory["_meta"]["hostvars"][host]["net_cfg"] == sys.argv[2] for host in hosts)
PYTHON
[ "$(snapshot "$fleet")" = "$before" ] || fail "the inventory plugin changed a file"

# Check mode with diffs: each server would change, with its diff; nothing is written.
play "$fleet" "$work/check.log" play.yml --check --diff
[ $? -eq 0 ] || fail "the check run failed: $(tail -20 "$work/check.log")"
expect_recap "$work/check.log" "changed=1 failed=0" $(hosts 1 $count)
for host in $(hosts 1 $count); do
    grep -qF "+++ after: $host/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg (after Config)" "$work/check.log" ||
        fail "$host: no diff of its mediasvc.cfg in check mode"
done
[ "$(snapshot "$fleet")" = "$before" ] || fail "check mode changed a file"

# A server name that would name other servers in the response file is refused before the
# program runs.
for name in 'SRV01,SRV02' '*' 'SRV01 SRV02'; do
    ansible localhost -c local -m keelvane.changer.changer_setup \
        -a "server='$name' response_file=$fleet/disk/JOB.INI net_cfg=$fleet/NET.CFG" \
        >"$work/name.log" 2>&1 && fail "the server name $name was taken"
    grep -q "server must be one file server's name" "$work/name.log" ||
        fail "the server name $name: $(tail -3 "$work/name.log")"
done
[ "$(snapshot "$fleet")" = "$before" ] || fail "a refused server name changed a file"

# The real run configures every server, as check mode said.
play "$fleet" "$work/run.log" play.yml
[ $? -eq 0 ] || fail "the run failed: $(tail -20 "$work/run.log")"
[ "$(recap "$work/check.log")" = "$(recap "$work/run.log")" ] ||
    fail "check mode and the run differ: $(diff <(recap "$work/check.log") <(recap "$work/run.log"))"
for host in $(hosts 1 $count); do
    cmp -s "$source_dir/demo/network/ENG/VOL1/KEELVANE/NLM/mediasvc.cfg" \
        "$fleet/network/$host/VOL1/KEELVANE/NLM/mediasvc.cfg" &&
        fail "$host: mediasvc.cfg not rewritten"
    [ -f "$fleet/network/$host/VOL1/KEELVANE/NLM/mediasvc.hsi" ] || fail "$host: no backup"
done
configured=$(snapshot "$fleet")

# The same play again changes nothing, not a byte.
play "$fleet" "$work/again.log" play.yml --diff
[ $? -eq 0 ] || fail "the second run failed: $(tail -20 "$work/again.log")"
expect_recap "$work/again.log" "changed=0 failed=0" $(hosts 1 $count)
[ "$(snapshot "$fleet")" = "$configured" ] || fail "the second run changed a file"

# Every server's view: the changer the run left and its generations, nothing written.
play "$fleet" "$work/facts.log" facts.yml
[ $? -eq 0 ] || fail "the facts play failed: $(tail -20 "$work/facts.log")"
expect_recap "$work/facts.log" "changed=0 failed=0" $(hosts 1 $count)
[ "$(snapshot "$fleet")" = "$configured" ] || fail "the facts play changed a file"

# A restore of one server, previewed and then made: its configuration as it was before.
restore() { # log, extra options...
    local log=$1
    shift
    ansible SRV03 -i "$fleet/changer_servers.yml" -m keelvane.changer.changer_setup \
        -a "server=SRV03 state=restored net_cfg=$fleet/NET.CFG" "$@" >"$log" 2>&1
}
restore "$work/restore-check.log" --check --diff || fail "the restore's preview: $(tail -5 "$work/restore-check.log")"
grep -q '"outcome": "would restore"' "$work/restore-check.log" ||
    fail "the restore's preview: $(tail -20 "$work/restore-check.log")"
[ "$(snapshot "$fleet")" = "$configured" ] || fail "the restore's preview changed a file"
restore "$work/restore.log" || fail "the restore: $(tail -5 "$work/restore.log")"
grep -q '"outcome": "restored"' "$work/restore.log" || fail "the restore: $(tail -20 "$work/restore.log")"
cmp -s "$source_dir/demo/network/ENG/VOL1/KEELVANE/NLM/mediasvc.cfg" \
    "$fleet/network/SRV03/VOL1/KEELVANE/NLM/mediasvc.cfg" || fail "SRV03 was not restored"

# A server that another program is configuring fails with the program's message; the others
# are configured.
locked=$work/locked
bash "$source_dir/tests/ansible/make_fleet" "$source_dir" "$locked" 20 "$program"
"$build_dir/bin/nwsem" "$locked/NET.CFG" SRV05 KVSetup.Config 0 >"$work/holder.out" 2>&1 &
holders+=($!)
wait_holding "$work/holder.out"
play "$locked" "$work/locked.log" play.yml
[ $? -ne 0 ] || fail "a locked server did not fail the play"
expect_recap "$work/locked.log" "changed=0 failed=1" SRV05
expect_recap "$work/locked.log" "changed=1 failed=0" $(hosts 1 4) $(hosts 6 20)
grep 'fatal: \[SRV05\]' "$work/locked.log" | grep '"outcome": "refused"' |
    grep -q 'Another program is configuring this server' ||
    fail "SRV05's failure does not carry the program's message: $(grep -A3 'SRV05' "$work/locked.log" | head -5)"

# In batches of five with no failure allowed, the batch holding a failed server is the last.
rollout=$work/rollout
bash "$source_dir/tests/ansible/make_fleet" "$source_dir" "$rollout" 20 "$program"
"$build_dir/bin/nwsem" "$rollout/NET.CFG" SRV07 K50State 2 >"$work/rollout-holder.out" 2>&1 &
holders+=($!)
wait_holding "$work/rollout-holder.out"
untouched=$(cd "$rollout/network" && find SRV1[1-9] SRV20 -type f -print0 | sort -z | xargs -0 sha256sum)
play "$rollout" "$work/rollout.log" rollout.yml
[ $? -ne 0 ] || fail "the rollout did not stop"
expect_recap "$work/rollout.log" "changed=1 failed=0" $(hosts 1 6) $(hosts 8 10)
expect_recap "$work/rollout.log" "changed=0 failed=1" SRV07
[ -z "$(recap "$work/rollout.log" | grep -E '^SRV(1[1-9]|20) ')" ] ||
    fail "the rollout went on past the failed batch: $(recap "$work/rollout.log")"
[ "$(cd "$rollout/network" && find SRV1[1-9] SRV20 -type f -print0 | sort -z | xargs -0 sha256sum)" = "$untouched" ] ||
    fail "a server after the failed batch was changed"

if [ $failures -ne 0 ]; then
    echo "$failures failure(s); logs:"
    for log in "$work"/*.log; do echo "== $log"; tail -40 "$log"; done
    exit 1
fi
echo "ansible: inventory, check, run, second run, views, restore, a locked server and a stopped rollout as expected"
