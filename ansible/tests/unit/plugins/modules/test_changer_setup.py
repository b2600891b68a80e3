# -*- coding: utf-8 -*-
# Copyright (c) 2027 Halvard Software
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later
"""The module's arguments, the command it runs, and its result from the program's report."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type


import pytest

from ansible_collections.keelvane.changer.plugins.modules import changer_setup

CFG = "ENG/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg"
NCF = "ENG/SYS:\\SYSTEM\\kstop.ncf"
CONFIGURED = {"server": "ENG", "outcome": "configured", "preview": False, "message": None,
              "files": [{"path": CFG, "before": "a\r\n", "after": "b\r\n"},
                        {"path": "ENG/VOL1:\\KEELVANE\\NLM\\AUTOLDR5.NLM", "before_digest": None,
                         "after_digest": "sha256:ab"}],
              "backups": ["ENG/VOL1:\\KEELVANE\\NLM\\mediasvc.hsi"],
              "notices": [{"number": 1090, "text": "Add it\nby hand.", "warning": True}]}


def run_setup(module_run, arguments, report, rc=0):
    """The module run with the response file and workstation file of the stand-in's folder."""
    arguments = dict(dict(net_cfg=module_run.net_cfg, response_file=module_run.job), **arguments)
    return module_run(changer_setup.main, {k: v for k, v in arguments.items() if v is not None},
                      [report] if report else [], rc)


@pytest.mark.parametrize("params, check_mode, expected", [
    (dict(state="configured", server="ENG", response_file="/j.ini", generation=None, force=False),
     False, ["/R", "/j.ini", "--server", "ENG", "--json"]),
    (dict(state="configured", server="ENG", response_file="/j.ini", generation=None, force=False),
     True, ["/R", "/j.ini", "--server", "ENG", "--json", "/P"]),
    (dict(state="restored", server="ENG", response_file=None, generation=None, force=False),
     False, ["/U", "ENG", "--json"]),
    (dict(state="restored", server="ENG", response_file=None, generation=0, force=True),
     True, ["/U", "ENG", "0", "/F", "--json", "/P"]),
])
def test_the_command_for_each_state(params, check_mode, expected):
    assert changer_setup.command_arguments(params, check_mode) == expected


def test_a_run_that_changed_the_server():
    failed, msg, result = changer_setup.map_result(CONFIGURED, False, True)
    assert not failed and msg is None
    assert result["changed"] and result["outcome"] == "configured"
    assert result["files"] == [CFG, "ENG/VOL1:\\KEELVANE\\NLM\\AUTOLDR5.NLM"]
    assert result["backups"] == CONFIGURED["backups"]
    assert result["notices"] == CONFIGURED["notices"]
    assert result["diff"][0] == {"before_header": CFG + " (now)", "after_header": CFG + " (after Config)",
                                 "before": "a\r\n", "after": "b\r\n"}
    assert result["diff"][1]["before"] == "(none)\n"
    assert result["diff"][1]["after"] == "sha256:ab\n"
    assert "diff" not in changer_setup.map_result(CONFIGURED, False, False)[2]


@pytest.mark.parametrize("outcome, files, backups, expected_outcome", [
    ("configured", [CFG, NCF], ["kept"], "would configure"),
    ("restored", [CFG], [], "would restore"),
    ("unchanged", [], [], "unchanged"),
])
def test_check_mode_says_what_would_happen(outcome, files, backups, expected_outcome):
    report = {"server": "ENG", "outcome": outcome, "preview": True, "backups": backups,
              "files": [{"path": path, "before": "", "after": "x"} for path in files]}
    failed, _msg, result = changer_setup.map_result(report, True, False)
    assert not failed
    assert result["outcome"] == expected_outcome
    assert result["backups"] == backups
    assert result["changed"] == bool(files)


@pytest.mark.parametrize("report, msg", [
    ({"server": "ENG", "outcome": "refused", "message": {"number": 1100, "text": "Another program"},
      "reason": "message 1100"}, "Another program (message 1100)"),
    ({"server": "ENG", "outcome": "stopped", "message": None, "reason": "question 1052 not answered"},
     "question 1052 not answered"),
    ({"outcome": "refused", "status": 2, "reason": "JOB.INI:17: unknown key Bogus in [Changer2]"},
     "JOB.INI:17: unknown key Bogus in [Changer2]"),
])
def test_a_server_that_did_not_go_through_fails(report, msg):
    failed, text, result = changer_setup.map_result(report, False, False)
    assert failed and text == msg
    assert result["outcome"] == report["outcome"]
    assert ("message" in result) == bool(report.get("message"))


def test_the_program_is_found_on_path_and_given_the_file_untouched(module_run):
    failed, result, argv = run_setup(module_run, dict(server="eng"), CONFIGURED)
    assert not failed, result
    assert argv == ["/R", module_run.job, "--server", "eng", "--json"]
    assert result["changed"] and result["rc"] == 0
    assert set(result) == {"changed", "outcome", "files", "backups", "notices", "rc", "diff",
                           "warnings"}
    assert result["warnings"] == ["1090 Add it by hand."]


@pytest.mark.parametrize("arguments, msg", [
    (dict(server="ENG,SALES"), "server must be one file server's name"),
    (dict(server="*"), "server must be one file server's name"),
    (dict(server="ENG", generation=3), "generation and force belong to state=restored"),
    (dict(server="ENG", state="restored", generation=100000, response_file=None),
     "generation must be a number from 0 to 99999"),
    (dict(server="ENG", response_file="/no/such/JOB.INI"), "response_file /no/such/JOB.INI is not"),
    (dict(server="ENG", state="configured", response_file=""), "response_file  is not a file"),
    (dict(server="ENG", state="restored"), "response_file belongs to state=configured"),
])
def test_arguments_that_cannot_be_used_fail_before_the_program_runs(module_run, arguments, msg):
    failed, result, argv = run_setup(module_run, arguments, CONFIGURED)
    assert failed and result["msg"].startswith(msg), result
    assert argv is None


def test_a_program_that_gives_no_report_fails_with_its_last_line(module_run):
    failed, result, argv = run_setup(module_run, dict(server="ENG"), None, rc=5)
    assert failed and result["msg"] == "a line" and result["outcome"] == "not run"
    assert result["rc"] == 5 and argv is not None
