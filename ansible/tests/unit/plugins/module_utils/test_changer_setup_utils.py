# -*- coding: utf-8 -*-
# Copyright (c) 2027 Halvard Software
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading the program's output, and the server names a task may give."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import pytest

from ansible_collections.keelvane.changer.plugins.module_utils import changer_setup as utils


def test_the_report_of_a_server_among_the_lines():
    stdout = ('not json\n{"server":"SALES","outcome":"refused"}\n{broken\n'
              '{"server":"ENG","outcome":"configured"}\n[1]\n')
    objects = utils.json_objects(stdout)
    assert [value["server"] for value in objects] == ["SALES", "ENG"]
    assert utils.report_for(objects, "eng")["outcome"] == "configured"
    assert utils.report_for(objects, "ACCT") is None
    refusal = utils.json_objects('{"outcome":"refused","status":2,"reason":"bad"}')
    assert utils.report_for(refusal, "ENG")["reason"] == "bad"


@pytest.mark.parametrize("name, good", [
    ("ENG", True), ("srv-01.b@x_y", True), ("A" * 47, True), ("A" * 48, False), ("", False),
    ("ENG,SALES", False), ("*", False), ("ENG SALES", False), ("ENG\n", False),
])
def test_one_file_servers_name(name, good):
    assert (utils.server_name_problem(name) is None) == good


def test_the_last_line_that_says_something():
    assert utils.last_line("one\ntwo\n\n  \n") == "two"
    assert utils.last_line("") is None


class Module(object):
    """As much of AnsibleModule as find_program asks for: programs on a PATH of names."""

    def __init__(self, program=None, on_path=()):
        self.params = {"program": program}
        self.on_path = on_path
        self.failure = None

    def get_bin_path(self, name):
        return "/usr/bin/" + name if name in self.on_path else None

    def fail_json(self, msg):
        self.failure = msg


@pytest.mark.parametrize("on_path, found", [
    (("changer-setup", "setup"), "/usr/bin/changer-setup"),
    (("setup",), "/usr/bin/setup"),
    ((), None),
])
def test_the_packages_command_first(on_path, found):
    module = Module(on_path=on_path)
    assert utils.find_program(module) == found
    assert (module.failure is None) == (found is not None)


def test_a_program_named_must_be_one(tmp_path):
    module = Module(program=str(tmp_path / "missing"))
    utils.find_program(module)
    assert module.failure == "program %s is not a program that can be run" % (tmp_path / "missing")
