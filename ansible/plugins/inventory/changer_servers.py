# -*- coding: utf-8 -*-
# Copyright (c) 2027 Halvard Software
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
name: changer_servers
short_description: The file servers of a Keelvane workstation file as an inventory
version_added: 1.0.0
description:
  - Reads the C([Servers]) section of a workstation file (the setup program's C(NET_CFG)) and
    makes each file server a host, so that the inventory never falls out of step with the
    workstation.
  - Asks the setup program which of them carry the backup server (C(changer-setup --show '*'
    --json), which writes nothing) and puts those in a group of their own, O(group).
  - Every host gets the variables C(net_cfg) (the workstation file's full path) and
    C(ansible_connection=local), since the modules run where the workstation file is.
  - The inventory source is a YAML file whose name ends in C(changer_servers.yml) or
    C(changer_servers.yaml).
requirements:
  - The Changer Option's setup program on the control node (the C(changer-setup) package), or
    O(program).
options:
  plugin:
    description: The name of this plugin, so that the source is taken for its own.
    required: true
    type: str
    choices: [keelvane.changer.changer_servers]
  net_cfg:
    description: The workstation file. A relative path is taken from the source's folder.
    required: true
    type: str
  group:
    description: The group of the servers that carry the backup server.
    type: str
    default: backup_servers
  all_group:
    description: The group of every server of C([Servers]).
    type: str
    default: netware_servers
  program:
    description: The setup program. Defaults to C(changer-setup), then C(setup), on PATH.
    type: path
author:
  - Halvard Software Changer Option team (@halvard-software)
"""

EXAMPLES = r"""
# inventory/changer_servers.yml
plugin: keelvane.changer.changer_servers
net_cfg: /srv/setup/NET.CFG
group: backup_servers
"""

import json
import os
import subprocess

from ansible.errors import AnsibleParserError
from ansible.module_utils.common.process import get_bin_path
from ansible.plugins.inventory import BaseInventoryPlugin

PROGRAM_NAMES = ("changer-setup", "setup")


def workstation_servers(text):
    """The server names of the workstation file's [Servers] section, in its order."""
    names = []
    section = None
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("["):
            section = line[1:].split("]")[0].strip().upper()
            continue
        if section == "SERVERS" and "=" in line:
            name = line.split("=", 1)[0].strip()
            if name and name.upper() not in (known.upper() for known in names):
                names.append(name)
    return names


def carrying_servers(stdout):
    """The servers the program's view found carrying the backup server."""
    names = []
    for line in stdout.splitlines():
        try:
            view = json.loads(line)
        except ValueError:
            continue
        if isinstance(view, dict) and view.get("found"):
            names.append(view.get("server"))
    return names


class InventoryModule(BaseInventoryPlugin):
    NAME = "keelvane.changer.changer_servers"

    def verify_file(self, path):
        return super(InventoryModule, self).verify_file(path) and path.endswith(
            ("changer_servers.yml", "changer_servers.yaml"))

    def _program(self):
        program = self.get_option("program")
        if program:
            return program
        for name in PROGRAM_NAMES:
            try:
                return get_bin_path(name)
            except ValueError:
                continue
        raise AnsibleParserError("neither changer-setup nor setup was found on PATH: install the "
                                 "changer-setup package, or give program")

    def parse(self, inventory, loader, path, cache=True):
        super(InventoryModule, self).parse(inventory, loader, path, cache)
        self._read_config_data(path)
        net_cfg = os.path.join(os.path.dirname(os.path.abspath(path)),
                               os.path.expanduser(self.get_option("net_cfg")))
        try:
            with open(net_cfg, "rb") as stream:
                text = stream.read().decode("cp1252")
        except (IOError, OSError) as error:
            raise AnsibleParserError("net_cfg %s cannot be read: %s" % (net_cfg, error))
        servers = workstation_servers(text)
        command = [self._program(), "--show", "*", "--json"]
        environment = dict(os.environ, NET_CFG=net_cfg)
        try:
            process = subprocess.run(command, cwd=os.path.dirname(net_cfg), env=environment,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        except OSError as error:
            raise AnsibleParserError("%s cannot be run: %s" % (command[0], error))
        if process.returncode not in (0, 1):
            raise AnsibleParserError("%s --show '*' failed: %s" % (
                command[0], process.stderr.decode("utf-8", "replace").strip()))
        carrying = set(name.upper() for name in
                       carrying_servers(process.stdout.decode("utf-8", "replace")))
        all_group = self.inventory.add_group(self.get_option("all_group"))
        group = self.inventory.add_group(self.get_option("group"))
        for name in servers:
            self.inventory.add_host(name, group=all_group)
            if name.upper() in carrying:
                self.inventory.add_host(name, group=group)
            self.inventory.set_variable(name, "net_cfg", net_cfg)
            self.inventory.set_variable(name, "ansible_connection", "local")
