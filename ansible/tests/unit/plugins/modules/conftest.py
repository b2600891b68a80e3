# -*- coding: utf-8 -*-
# Copyright (c) 2027 Halvard Software
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later
"""A module's main run as Ansible runs it, against a stand-in for the setup program."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import stat

import pytest

from ansible.module_utils import basic
from ansible.module_utils.common.text.converters import to_bytes
from ansible.module_utils.common.warnings import get_warning_messages


class Exit(Exception):
    pass


class Fail(Exception):
    pass


@pytest.fixture
def module_run(monkeypatch, tmp_path):
    """run(main, arguments, reports, rc): the module's main with the arguments, changer-setup on
    PATH a stand-in that prints the reports (one JSON line each) and "a line" on standard error,
    records its command line and exits with rc. Gives (failed, result, argv); argv is None when
    the program never ran. run.net_cfg and run.job are files for the arguments."""
    def exit_json(self, **result):
        result.setdefault("changed", False)
        if get_warning_messages():
            result["warnings"] = list(get_warning_messages())
        raise Exit(result)

    def fail_json(self, **result):
        raise Fail(result)

    monkeypatch.setattr(basic.AnsibleModule, "exit_json", exit_json)
    monkeypatch.setattr(basic.AnsibleModule, "fail_json", fail_json)
    argv_file = tmp_path / "argv"
    program = tmp_path / "changer-setup"
    monkeypatch.setenv("PATH", str(tmp_path) + os.pathsep + os.environ.get("PATH", ""))

    def run(main, arguments, reports=(), rc=0, check_mode=False):
        lines = "".join("printf '%%s\\n' '%s'\n" % json.dumps(report).replace("'", "'\\''")
                        for report in reports)
        program.write_text("#!/bin/sh\nprintf '%%s\\n' \"$@\" > %s\n%secho 'a line' >&2\nexit %d\n"
                           % (argv_file, lines, rc))
        program.chmod(program.stat().st_mode | stat.S_IXUSR)
        arguments = dict(arguments, _ansible_check_mode=check_mode, _ansible_diff=True)
        monkeypatch.setattr(basic, "_ANSIBLE_ARGS",
                            to_bytes(json.dumps({"ANSIBLE_MODULE_ARGS": arguments})))
        failed, result = None, None
        try:
            main()
        except Exit as done:
            failed, result = False, done.args[0]
        except Fail as failure:
            failed, result = True, failure.args[0]
        argv = argv_file.read_text().splitlines() if argv_file.exists() else None
        if argv_file.exists():
            argv_file.unlink()
        return failed, result, argv

    run.net_cfg = str(tmp_path / "NET.CFG")
    run.job = str(tmp_path / "JOB.INI")
    (tmp_path / "NET.CFG").write_text("[Workstation]\r\n")
    (tmp_path / "JOB.INI").write_text("[Setup]\r\nClear=Yes\r\n")
    return run
