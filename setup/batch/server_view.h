// The read-only view of servers (setup --show SERVER... [--json]): for each server, its table as
// the program reads it, whether its backup server runs, who holds its configuration lock, what a
// cut-off Config left there, and its generations, newest first. Nothing on a server is written
// and no lock is taken or joined; a question the reader would ask (the drives of a standard
// group without ids) is answered No.
//
// Text: lines "SERVER: ...". JSON: one object per server, a line each:
//
//     {"server":"SALES","found":true,"home":"SALES/SYS:\\KEELVANE","backup_server_running":false,
//      "lock":null,"unfinished_config":null,
//      "devices":[{"scsi_id":0,"kind":"standard","group":"TAPES","group_number":1},
//                 {"scsi_id":3,"kind":"changer","changer_number":1,"type":"Exabyte 60i",
//                  "drives":2,"slots":60,"cleaning":false},
//                 {"scsi_id":4,"kind":"changer drive","changer_number":1,"changer_scsi_id":3,
//                  "group":"EXA","group_number":2,"begin_slot":1,"end_slot":30}],
//      "generations":[{"number":1,"kind":"config","time":"...","workstation":"admin-pc",
//                      "finished":true,"returns":null,"changed":["mediasvc.cfg"]}],
//      "generations_readable":true}
//
// lock, when held: {"workstation":"...","process":N,"this_workstation":false,"since":"..."}
// (the first three null when the server keeps no record of the holder). unfinished_config:
// {"state":"unfinished"|"edited"|"unreadable","can_finish":B,"can_undo":B,"files":["..."]}.
// A server that does not carry the backup server: {"server":"X","found":false,"reason":"..."}.
#pragma once

#include <string>
#include <vector>

// Shows the named servers ("*": every server that carries the backup server). Returns 0 when
// every one was shown, 1 when one of them is not such a server (the others shown), or 1 after
// the message when the network has no such server at all.
int ShowServers(const std::vector<std::string>& names, bool json);
