# -*- coding: utf-8 -*-
# Copyright (c) 2027 Halvard Software
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later
"""The servers of a workstation file, and those the program found carrying the backup server."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible_collections.keelvane.changer.plugins.inventory import changer_servers


def test_the_servers_section_in_order_once_each():
    text = ("[Workstation]\r\nDefaultServer=ENG\r\n[servers]\r\n; a comment\r\nENG=network/ENG\r\n"
            "SALES = network/SALES\r\neng=again\r\n\r\n[Drives]\r\nF=ENG/SYS:\\\r\n")
    assert changer_servers.workstation_servers(text) == ["ENG", "SALES"]
    assert changer_servers.workstation_servers("[Workstation]\r\n") == []


def test_the_servers_the_view_found():
    stdout = ('{"server":"ENG","found":true}\n{"server":"NOPE","found":false}\nnoise\n'
              '{"server":"SALES","found":true,"devices":[]}\n')
    assert changer_servers.carrying_servers(stdout) == ["ENG", "SALES"]
