#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) 2027 Halvard Software
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: changer_setup
short_description: Configure or restore the tape changers of a Keelvane backup server
version_added: 1.0.0
description:
  - Runs the Changer Option's setup program without a window for one file server.
  - With O(state=configured), applies a response file (C(changer-setup /R FILE --server SERVER
    --json)); with O(state=restored), puts the server back as it was before its last Config or
    before the generation named (C(changer-setup /U SERVER [N] [/F] --json)).
  - Runs on the control node, where the workstation file and the installation disk are, so use
    C(connection=local) or C(delegate_to=localhost). Each host of the play is a file server;
    Ansible's forks work on several at once, each under the program's per-server lock.
  - A server that already holds what the response file describes is left alone and reported
    unchanged, so a second run of a play changes nothing.
  - Every notice of a run that went through (for example message 1090, a stop script that needs
    a line added by hand, or 1141, a cut-off run undone first) is returned in RV(notices) and
    shown as a warning.
requirements:
  - The Changer Option's setup program on the control node (the C(changer-setup) package), or
    O(program).
options:
  server:
    description:
      - The file server, typically C({{ inventory_hostname }}).
    type: str
    required: true
  state:
    description:
      - V(configured) applies O(response_file); V(restored) puts back an earlier state.
    type: str
    choices: [configured, restored]
    default: configured
  response_file:
    description:
      - The response file, as for C(changer-setup /R). It is passed untouched; its C(Servers=)
        key is not used (the program is told O(server)), and may be left out.
      - Required with O(state=configured).
    type: path
  generation:
    description:
      - With O(state=restored), the generation whose state before comes back (as
        M(keelvane.changer.changer_setup_info) lists them). Left out, the last Config not
        undone yet is undone.
    type: int
  force:
    description:
      - With O(state=restored), files changed since the program last wrote them are replaced
        too (C(/F)). Without it, such a change stops the restore.
    type: bool
    default: false
  net_cfg:
    description: The workstation file (the program's C(NET_CFG)).
    type: path
    required: true
  disk:
    description:
      - The installation disk folder the program starts in (its modules and C(KVSETUP.INF)).
      - Defaults to the folder of O(response_file), or of O(net_cfg) for a restore.
    type: path
  program:
    description:
      - The setup program. Defaults to C(changer-setup), then C(setup), on PATH.
    type: path
attributes:
  check_mode:
    support: full
    description: Adds C(/P) to the command, so that the program previews and writes nothing.
  diff_mode:
    support: full
    description: One before and after per file that changes (a digest for a module).
author:
  - Halvard Software Changer Option team (@halvard-software)
notes:
  - A refusal or a failure of the program fails the task with the program's own message in
    C(msg). A refused server's files are as they were; RV(outcome) tells a failed run that put
    the server back (V(stopped)) from one that could not (V(broken)).
seealso:
  - module: keelvane.changer.changer_setup_info
"""

EXAMPLES = r"""
- name: Two-drive changers on every backup server, ten at a time
  hosts: backup_servers
  connection: local
  gather_facts: false
  serial: 10
  max_fail_percentage: 0
  tasks:
    - name: Changers as the response file describes them
      keelvane.changer.changer_setup:
        server: "{{ inventory_hostname }}"
        response_file: /srv/setup/disk/JOB.INI
        net_cfg: /srv/setup/NET.CFG

- name: Back to the state before the last Config
  hosts: backup_servers
  connection: local
  gather_facts: false
  tasks:
    - name: The last Config undone
      keelvane.changer.changer_setup:
        server: "{{ inventory_hostname }}"
        state: restored
        net_cfg: /srv/setup/NET.CFG
"""

RETURN = r"""
outcome:
  description:
    - What became of the server. V(configured), V(restored) or V(unchanged) when the run went
      through; V(would configure) or V(would restore) in check mode; V(refused), V(declined),
      V(stopped) (failed, the server as it was) or V(broken) (failed, not as it was) when it did
      not; V(not run) when the program gave no report.
  returned: always
  type: str
  sample: configured
files:
  description: The files that changed (or would, in check mode), by their path on the network.
  returned: success
  type: list
  elements: str
  sample: ['ENG/VOL1:\KEELVANE\NLM\mediasvc.cfg']
backups:
  description:
    - The backups on the server after the run; in check mode, those the run would keep.
  returned: success
  type: list
  elements: str
  sample: ['ENG/VOL1:\KEELVANE\NLM\mediasvc.hsi', 'ENG/VOL1:\KEELVANE\NLM\mediasvc.hs0']
notices:
  description: The messages the run showed on the way, each also given as a warning.
  returned: when the program gave a report
  type: list
  elements: dict
  contains:
    number:
      description: The message's number.
      type: int
    text:
      description: Its text.
      type: str
    warning:
      description: Whether the program shows it as a warning rather than a notice.
      type: bool
message:
  description: The number and text of the message that stopped the server.
  returned: when the server was refused or stopped by a message
  type: dict
  contains:
    number:
      description: The message's number.
      type: int
    text:
      description: Its text.
      type: str
rc:
  description: The program's exit status.
  returned: always
  type: int
  sample: 0
stderr:
  description: What the program said on standard error (its lines, the preview among them).
  returned: failure
  type: str
"""

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.keelvane.changer.plugins.module_utils.changer_setup import (
    find_program,
    json_objects,
    last_line,
    report_for,
    run_program,
    server_name_problem,
)

DONE = ("configured", "restored", "unchanged")


def command_arguments(params, check_mode):
    """The program's arguments for the task."""
    if params["state"] == "restored":
        arguments = ["/U", params["server"]]
        if params["generation"] is not None:
            arguments.append(str(params["generation"]))
        if params["force"]:
            arguments.append("/F")
    else:
        arguments = ["/R", params["response_file"], "--server", params["server"]]
    arguments.append("--json")
    if check_mode:
        arguments.append("/P")
    return arguments


def file_diff(change, run):
    """One before/after of Ansible's diff for a file that run (Config or restore) changes: its
    text, else its digest."""
    path = change.get("path", "")
    if "before" in change or "after" in change:
        before = change.get("before")
        after = change.get("after")
    else:
        before = (change.get("before_digest") or "(none)") + "\n"
        after = (change.get("after_digest") or "(none)") + "\n"
    return {
        "before_header": path + " (now)",
        "after_header": path + " (after " + run + ")",
        "before": "" if before is None else before,
        "after": "" if after is None else after,
    }


def notice_text(notice):
    return "%s %s" % (notice.get("number"), " ".join(str(notice.get("text", "")).split()))


def map_result(report, check_mode, want_diff):
    """The task's result from the program's report: (failed, msg, result)."""
    outcome = report.get("outcome", "")
    notices = report.get("notices") or []
    result = {"outcome": outcome, "notices": notices}
    if outcome not in DONE:
        message = report.get("message")
        text = report.get("reason") or outcome
        if message:
            result["message"] = message
            text = "%s (message %s)" % (message.get("text") or text, message.get("number"))
        return True, text, result
    changes = report.get("files") or []
    paths = [change.get("path", "") for change in changes]
    if check_mode and outcome != "unchanged":
        result["outcome"] = "would " + ("restore" if outcome == "restored" else "configure")
    result.update(changed=outcome != "unchanged" and bool(changes), files=paths,
                  backups=report.get("backups") or [])
    if want_diff:
        run = "restore" if outcome == "restored" else "Config"
        result["diff"] = [file_diff(change, run) for change in changes]
    return False, None, result


def main():
    module = AnsibleModule(
        argument_spec=dict(
            server=dict(type="str", required=True),
            state=dict(type="str", default="configured", choices=["configured", "restored"]),
            response_file=dict(type="path"),
            generation=dict(type="int"),
            force=dict(type="bool", default=False),
            net_cfg=dict(type="path", required=True),
            disk=dict(type="path"),
            program=dict(type="path"),
        ),
        required_if=[("state", "configured", ["response_file"])],
        supports_check_mode=True,
    )
    params = module.params
    params["server"] = params["server"].strip()
    problem = server_name_problem(params["server"])
    if problem:
        module.fail_json(msg=problem)
    if params["state"] == "configured" and (params["generation"] is not None or params["force"]):
        module.fail_json(msg="generation and force belong to state=restored")
    if params["state"] == "restored" and params["response_file"] is not None:
        module.fail_json(msg="response_file belongs to state=configured")
    if params["generation"] is not None and not 0 <= params["generation"] <= 99999:
        module.fail_json(msg="generation must be a number from 0 to 99999")
    if not os.path.isfile(params["net_cfg"]):
        module.fail_json(msg="net_cfg %s is not a file" % params["net_cfg"])
    if params["response_file"] is not None and not os.path.isfile(params["response_file"]):
        module.fail_json(msg="response_file %s is not a file" % params["response_file"])
    beside = params["response_file"] or params["net_cfg"]
    disk = params["disk"] or os.path.dirname(os.path.abspath(beside))
    if not os.path.isdir(disk):
        module.fail_json(msg="disk %s is not a folder" % disk)
    program = find_program(module)

    rc, stdout, stderr = run_program(module, program, command_arguments(params, module.check_mode),
                                     disk, params["net_cfg"])
    report = report_for(json_objects(stdout), params["server"])
    if report is None:
        module.fail_json(msg=last_line(stderr) or "the program gave no report for %s"
                         % params["server"], outcome="not run", rc=rc, stderr=stderr)
    failed, msg, result = map_result(report, module.check_mode, module._diff)
    for notice in result["notices"]:
        module.warn(notice_text(notice))
    if failed:
        module.fail_json(msg=msg, rc=rc, stderr=stderr, **result)
    module.exit_json(rc=rc, **result)


if __name__ == "__main__":
    main()
