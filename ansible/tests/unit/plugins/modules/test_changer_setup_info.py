# -*- coding: utf-8 -*-
# Copyright (c) 2027 Halvard Software
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later
"""The view module's arguments, the command it runs and what it returns."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import pytest

from ansible_collections.keelvane.changer.plugins.modules import changer_setup_info

ENG = {"server": "ENG", "found": True, "home": "ENG/VOL1:\\KEELVANE", "devices": [],
       "generations": [{"number": 0, "kind": "first"}]}
NOPE = {"server": "NOPE", "found": False, "reason": "not a server that carries the backup server"}


@pytest.mark.parametrize("servers, argv", [
    (None, ["--show", "*", "--json"]),
    (["ENG", " NOPE "], ["--show", "ENG", "NOPE", "--json"]),
])
def test_the_view_of_the_servers_asked_for(module_run, servers, argv):
    arguments = dict(net_cfg=module_run.net_cfg)
    if servers is not None:
        arguments["servers"] = servers
    # A server not found is an answer: the program's status 1 does not fail the task.
    failed, result, ran = module_run(changer_setup_info.main, arguments, [ENG, NOPE], rc=1,
                                     check_mode=True)
    assert not failed, result
    assert ran == argv
    assert result == {"changed": False, "servers": [ENG, NOPE]}


@pytest.mark.parametrize("arguments, rc, msg, runs", [
    (dict(servers=["ENG,SALES"]), 0, "server must be one file server's name", False),
    (dict(servers=[]), 0, "servers must name at least one server, or *", False),
    (dict(net_cfg="/no/such/NET.CFG"), 0, "net_cfg /no/such/NET.CFG is not a file", False),
    (dict(), 2, "a line", True),
])
def test_what_cannot_be_read_fails(module_run, arguments, rc, msg, runs):
    arguments = dict(dict(net_cfg=module_run.net_cfg), **arguments)
    failed, result, ran = module_run(changer_setup_info.main, arguments, [], rc=rc)
    assert failed and result["msg"].startswith(msg), result
    assert (ran is not None) == runs
