# -*- coding: utf-8 -*-
# Copyright (c) 2027 Halvard Software
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the collection's modules share: finding the setup program, running it, and reading the
JSON objects it writes on standard output, one a line."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import re

# The package installs the program as changer-setup; a build from source calls it setup.
PROGRAM_NAMES = ("changer-setup", "setup")
# The most characters a NetWare file server's name has.
MAX_SERVER_NAME = 47
SERVER_NAME = re.compile(r"[A-Za-z0-9_\-.@]+")


def server_name_problem(name):
    """Why name is not one file server's name, or None when it is."""
    if not name or len(name) > MAX_SERVER_NAME or not SERVER_NAME.fullmatch(name):
        return ("server must be one file server's name of 1 to %d letters, digits or _-.@, "
                "not %r" % (MAX_SERVER_NAME, name))
    return None


def find_program(module):
    """The program the task names, else changer-setup or setup on PATH; fails the task when
    there is none."""
    program = module.params.get("program")
    if program:
        if not (os.path.isfile(program) and os.access(program, os.X_OK)):
            module.fail_json(msg="program %s is not a program that can be run" % program)
        return program
    for name in PROGRAM_NAMES:
        found = module.get_bin_path(name)
        if found:
            return found
    module.fail_json(msg="neither changer-setup nor setup was found on PATH: install the "
                         "changer-setup package, or give program")
    return None


def json_objects(stdout):
    """Every JSON object among the lines of the program's standard output, in order."""
    objects = []
    for line in stdout.splitlines():
        line = line.strip()
        if not line.startswith("{"):
            continue
        try:
            value = json.loads(line)
        except ValueError:
            continue
        if isinstance(value, dict):
            objects.append(value)
    return objects


def report_for(objects, server):
    """The object about server (case ignored), or the object of a command line the program
    refused (status 2), or None."""
    for value in objects:
        if value.get("status") == 2 and "server" not in value:
            return value
        if str(value.get("server", "")).upper() == server.upper():
            return value
    return None


def last_line(text):
    """The last line of text that is not blank, or None."""
    lines = [line for line in text.splitlines() if line.strip()]
    return lines[-1] if lines else None


def run_program(module, program, arguments, cwd, net_cfg):
    """Runs the program with the workstation file net_cfg: (rc, stdout, stderr)."""
    return module.run_command([program] + arguments, cwd=cwd,
                              environ_update={"NET_CFG": os.path.abspath(net_cfg)})
