#!/usr/bin/python
# -*- coding: utf-8 -*-
# The tape changers of one backup server configured through the setup program's unattended
# mode. One file with nothing beside it, so that ANSIBLE_LIBRARY can name its folder.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: changer_setup
short_description: Configure the tape changers of a Keelvane backup server
description:
  - Runs the Changer Option's setup program unattended (C(setup /R FILE --json)) for one file
    server, with the changers, answers and drive groups of a response file.
  - Runs on the control node, where the workstation file and the installation disk are, so use
    C(connection=local) or C(delegate_to=localhost). Each host of the play is a file server;
    Ansible's forks configure several at once, each under the program's per-server lock.
  - A server whose files already are what the response file describes is left alone and
    reported unchanged, so a second run of a play changes nothing.
options:
  server:
    description: The file server to configure, typically C({{ inventory_hostname }}).
    type: str
    required: true
  response_file:
    description:
      - The response file, as for C(setup /R). Its C(Servers=) key is replaced by I(server)
        in a copy; the file itself is never written.
    type: path
    required: true
  net_cfg:
    description: The workstation file (the program's C(NET_CFG)).
    type: path
    required: true
  disk:
    description:
      - The installation disk folder the program starts in (the modules and C(KVSETUP.INF)).
      - Defaults to the folder of I(response_file).
    type: path
  program:
    description: The setup program. Defaults to the installed command C(setup).
    type: path
attributes:
  check_mode:
    support: full
    description: Runs C(setup /R FILE /P --json), which writes nothing.
  diff_mode:
    support: full
    description: One before and after per file that changes (a digest for a module).
author:
  - Keelvane Changer Option maintainers
notes:
  - A refusal or a failure of the program fails the task with the program's own message in
    C(msg). A refused server's files are as they were.
"""

EXAMPLES = r"""
- hosts: backup_servers
  connection: local
  gather_facts: false
  serial: 10
  max_fail_percentage: 0
  tasks:
    - name: Two-drive changers everywhere
      keelvane.changer.changer_setup:
        server: "{{ inventory_hostname }}"
        response_file: /srv/setup/disk/JOB.INI
        net_cfg: /srv/setup/NET.CFG
"""

RETURN = r"""
outcome:
  description: The program's outcome for the server.
  returned: always
  type: str
  sample: configured
files:
  description: The files that changed (or would), by their path on the network.
  returned: success
  type: list
  elements: str
  sample: ['ENG/VOL1:\KEELVANE\NLM\mediasvc.cfg']
backups:
  description: The backups the run kept.
  returned: success
  type: list
  elements: str
message:
  description: The number and text of the message that stopped the server.
  returned: when the server stopped
  type: dict
report:
  description: The program's whole report for the server.
  returned: when the program gave one
  type: dict
"""

import json
import os
import re
import shutil
import tempfile

from ansible.module_utils.basic import AnsibleModule

BYTE_ORDER_MARK = b"\xef\xbb\xbf"
# The most characters a NetWare file server's name has.
MAX_SERVER_NAME = 47


def with_server(text, server):
    """The response file's bytes with its Servers= naming server alone; every other byte kept."""
    bom = BYTE_ORDER_MARK if text.startswith(BYTE_ORDER_MARK) else b""
    lines = text[len(bom):].splitlines(True)
    newline = b"\r\n"
    for line in lines:
        if line.endswith(b"\n") or line.endswith(b"\r"):
            newline = line[len(line.rstrip(b"\r\n")):]
            break
    entry = b"Servers=" + server.encode("ascii") + newline
    section = None
    setup_header = None
    for index, line in enumerate(lines):
        stripped = line.strip(b" \t\r\n")
        if stripped.startswith(b"["):
            section = stripped[1:].split(b"]")[0].strip(b" \t").upper()
            if section == b"SETUP" and setup_header is None:
                setup_header = index
            continue
        if section == b"SETUP" and b"=" in stripped and not stripped.startswith(b";"):
            if stripped.split(b"=", 1)[0].strip(b" \t").upper() == b"SERVERS":
                lines[index] = entry
                return bom + b"".join(lines)
    if setup_header is None:
        if lines and not lines[-1].endswith((b"\n", b"\r")):
            lines[-1] += newline
        return bom + b"".join(lines) + b"[Setup]" + newline + entry
    lines.insert(setup_header + 1, entry)
    return bom + b"".join(lines)


def find_report(stdout, server):
    """The program's JSON object for server among the lines of its output, or None."""
    for line in stdout.splitlines():
        line = line.strip()
        if not line.startswith("{"):
            continue
        try:
            report = json.loads(line)
        except ValueError:
            continue
        if isinstance(report, dict) and str(report.get("server", "")).upper() == server.upper():
            return report
    return None


def file_diff(change):
    """One before/after of Ansible's diff for a changed file: its text, else its digest."""
    path = change.get("path", "")
    if "before" in change or "after" in change:
        before = change.get("before")
        after = change.get("after")
    else:
        before = (change.get("before_digest") or "(none)") + "\n"
        after = (change.get("after_digest") or "(none)") + "\n"
    return {
        "before_header": path + " (now)",
        "after_header": path + " (after Config)",
        "before": "" if before is None else before,
        "after": "" if after is None else after,
    }


def main():
    module = AnsibleModule(
        argument_spec=dict(
            server=dict(type="str", required=True),
            response_file=dict(type="path", required=True),
            net_cfg=dict(type="path", required=True),
            disk=dict(type="path"),
            program=dict(type="path"),
        ),
        supports_check_mode=True,
    )
    params = module.params
    server = params["server"].strip()
    # The name goes into a key of the response file: nothing that could end the key or the
    # line, or name more servers than the one this task is for.
    if not server or len(server) > MAX_SERVER_NAME or not re.match(r"^[A-Za-z0-9_\-.@]+$", server):
        module.fail_json(msg="server must be one file server's name of 1 to %d letters, digits "
                             "or _-.@, not %r" % (MAX_SERVER_NAME, params["server"]))
    response_file = params["response_file"]
    disk = params["disk"] or os.path.dirname(os.path.abspath(response_file))
    program = params["program"] or module.get_bin_path("setup", required=True)
    for what, path in (("net_cfg", params["net_cfg"]), ("response_file", response_file)):
        if not os.path.isfile(path):
            module.fail_json(msg="%s %s is not a file" % (what, path))
    if not os.path.isdir(disk):
        module.fail_json(msg="disk %s is not a folder" % disk)
    try:
        with open(response_file, "rb") as stream:
            job = with_server(stream.read(), server)
    except (IOError, OSError) as error:
        module.fail_json(msg="response_file %s cannot be read: %s" % (response_file, error))

    folder = tempfile.mkdtemp(prefix="changer_setup.")
    try:
        job_path = os.path.join(folder, "job.ini")
        with open(job_path, "wb") as stream:
            stream.write(job)
        command = [program, "/R", job_path, "--json"]
        if module.check_mode:
            command.append("/P")
        rc, stdout, stderr = module.run_command(
            command, cwd=disk, environ_update={"NET_CFG": os.path.abspath(params["net_cfg"])}
        )
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    report = find_report(stdout, server)
    result = dict(changed=False, rc=rc, stdout=stdout, stderr=stderr)
    if report is None:
        lines = [line for line in stderr.splitlines() if line.strip()]
        module.fail_json(msg=lines[-1] if lines else "setup gave no report for %s" % server,
                         outcome="not run", **result)
    outcome = report.get("outcome", "")
    result.update(outcome=outcome, report=report)
    if outcome not in ("configured", "unchanged"):
        message = report.get("message") or {}
        result["message"] = message
        text = message.get("text") or report.get("reason") or outcome
        if message.get("number"):
            text = "%s (message %d)" % (text, message["number"])
        module.fail_json(msg=text, **result)
    changes = report.get("files", [])
    result.update(
        changed=outcome == "configured" and bool(changes),
        files=[change.get("path", "") for change in changes],
        backups=report.get("backups", []),
    )
    if module._diff:
        result["diff"] = [file_diff(change) for change in changes]
    module.exit_json(**result)


if __name__ == "__main__":
    main()
