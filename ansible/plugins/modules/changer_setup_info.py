#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) 2027 Halvard Software
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: changer_setup_info
short_description: Read what Keelvane backup servers hold and what they kept
version_added: 1.0.0
description:
  - Runs the Changer Option's setup program's read-only view (C(changer-setup --show SERVER...
    --json)) and returns, for each server, its table of drives and changers as the program reads
    it, whether its backup server runs, who holds its configuration lock, what a cut-off Config
    left there, and its generations, newest first.
  - Nothing on a server is written and no lock is taken, so it may run at any time, while
    another program configures the server too.
  - Runs on the control node, where the workstation file is (C(connection=local) or
    C(delegate_to=localhost)).
requirements:
  - The Changer Option's setup program on the control node (the C(changer-setup) package), or
    O(program).
options:
  servers:
    description:
      - The file servers to read. V(*) stands for every server that carries the backup server.
    type: list
    elements: str
    default: ['*']
  net_cfg:
    description: The workstation file (the program's C(NET_CFG)).
    type: path
    required: true
  program:
    description:
      - The setup program. Defaults to C(changer-setup), then C(setup), on PATH.
    type: path
attributes:
  check_mode:
    support: full
    description: The module only reads; it runs the same in check mode.
  diff_mode:
    support: none
    description: Nothing changes, so there is nothing to show.
author:
  - Halvard Software Changer Option team (@halvard-software)
seealso:
  - module: keelvane.changer.changer_setup
"""

EXAMPLES = r"""
- name: What every backup server holds
  hosts: backup_servers
  connection: local
  gather_facts: false
  tasks:
    - name: The server's view
      keelvane.changer.changer_setup_info:
        servers: ["{{ inventory_hostname }}"]
        net_cfg: /srv/setup/NET.CFG
      register: view

    - name: No server's backup server runs, and no Config was cut off
      ansible.builtin.assert:
        that:
          - not view.servers[0].backup_server_running
          - view.servers[0].unfinished_config is none
"""

RETURN = r"""
servers:
  description: One entry per server asked for, in the order asked (V(*) in the bindery's order).
  returned: always
  type: list
  elements: dict
  contains:
    server:
      description: The server's name as the network spells it.
      type: str
      sample: ENG
    found:
      description: Whether it is a server that carries the backup server; the other keys are
        there only when it is (V(reason) only when not).
      type: bool
    reason:
      description: Why the server was not read.
      type: str
    home:
      description: The backup server's home directory, or null when the home file names none.
      type: str
      sample: 'ENG/VOL1:\KEELVANE'
    backup_server_running:
      description: Whether the backup server runs (then a Config is refused).
      type: bool
    lock:
      description:
        - The holder of the configuration lock (V(workstation), V(process),
          V(this_workstation), V(since)), or null when nobody holds it. The first three are
          null when the server keeps no record of the holder.
      type: dict
    unfinished_config:
      description:
        - What a cut-off Config left (V(state) one of V(unfinished), V(edited),
          V(unreadable); V(can_finish), V(can_undo), V(files)), or null.
      type: dict
    devices:
      description:
        - The SCSI ids in use, in order. Each has V(scsi_id) and V(kind) (V(standard),
          V(stacker), V(changer), V(changer drive), V(changer and drive)); a changer also
          V(changer_number), V(type), V(drives), V(slots), V(cleaning); a drive V(group) and
          V(group_number); a drive of a changer V(changer_number), V(begin_slot), V(end_slot)
          (-1 for the last slot) and, at an id of its own, V(changer_scsi_id).
      type: list
      elements: dict
    generations:
      description:
        - The generations the server keeps, newest first, each with V(number), V(kind)
          (V(first), V(config), V(restore)), V(time), V(workstation), V(finished) (false when
          the run was undone), V(returns) (a restore's generation, else null) and V(changed)
          (the files the run changed).
      type: list
      elements: dict
    generations_readable:
      description: False when a generation's record cannot be read (the list is then empty).
      type: bool
"""

import os
import tempfile

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.keelvane.changer.plugins.module_utils.changer_setup import (
    find_program,
    json_objects,
    last_line,
    run_program,
    server_name_problem,
)


def view_arguments(servers):
    return ["--show"] + list(servers) + ["--json"]


def main():
    module = AnsibleModule(
        argument_spec=dict(
            servers=dict(type="list", elements="str", default=["*"]),
            net_cfg=dict(type="path", required=True),
            program=dict(type="path"),
        ),
        supports_check_mode=True,
    )
    servers = [name.strip() for name in module.params["servers"]]
    if not servers:
        module.fail_json(msg="servers must name at least one server, or *")
    for name in servers:
        problem = name != "*" and server_name_problem(name)
        if problem:
            module.fail_json(msg=problem)
    if not os.path.isfile(module.params["net_cfg"]):
        module.fail_json(msg="net_cfg %s is not a file" % module.params["net_cfg"])
    program = find_program(module)
    rc, stdout, stderr = run_program(module, program, view_arguments(servers),
                                     tempfile.gettempdir(), module.params["net_cfg"])
    views = [view for view in json_objects(stdout) if "found" in view]
    if rc not in (0, 1) or (not views and servers):
        module.fail_json(msg=last_line(stderr) or "the program gave no view", rc=rc,
                         stderr=stderr)
    # Not rc: a server asked for that is not found (status 1) is an answer, not a failure.
    module.exit_json(changed=False, servers=views)


if __name__ == "__main__":
    main()
