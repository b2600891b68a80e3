#!/usr/bin/env bash
# The collection's own tests, as a publisher runs them, without a network: ansible-test sanity
# (its environments over Debian's packages, tests/ansible/offline-ansible-test), its unit tests,
# its integration target over throw-away servers with the built program on PATH as the
# package's changer-setup, or ansible-lint's production profile over it and the project's plays.
#
#     collection_test.sh sanity|units|integration|lint SOURCE_DIR BUILD_DIR
set -euo pipefail
kind=$1 source_dir=$2 build_dir=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/collection-$kind.XXXXXX")
trap 'rm -rf "$work"' EXIT

bash "$source_dir/tests/ansible/install_collection" "$source_dir" "$work"
collection=$work/ansible_collections/keelvane/changer
# Every environment and cache ansible-test and ansible-lint make is the test's own.
export HOME=$work/home ANSIBLE_HOME=$work/home/.ansible ANSIBLE_COLLECTIONS_PATH=$work
export ANSIBLE_NOCOLOR=1 ANSIBLE_FORCE_COLOR=0 NO_COLOR=1
mkdir -p "$HOME" "$work/bin"
ln -s "$build_dir/bin/setup" "$work/bin/changer-setup"
export PATH=$work/bin:$PATH
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY UI_SCRIPT UI_TRANSCRIPT
offline=("$source_dir/tests/ansible/offline-ansible-test")
cd "$collection"
case $kind in
sanity)
    # The changelog test needs antsibull-changelog, which Debian does not package; the
    # fragments are YAML that yamllint checks.
    "${offline[@]}" sanity --local --python 3.11 --skip-test changelog
    ;;
units)
    "${offline[@]}" units --local --python 3.11
    ;;
integration)
    "${offline[@]}" integration --local --python 3.11 changer_setup
    ;;
lint)
    ansible-lint --offline --profile production --nocolor
    cd "$source_dir/tests/ansible"
    ansible-lint --offline --profile production --nocolor play.yml rollout.yml
    ;;
*)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
