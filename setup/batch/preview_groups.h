// The previews of many servers told once per distinct change: servers whose changes are the
// same but for their own names (the paths on each server) form one group, printed as
//
//     87 servers: the same change (SRV01, SRV02, ...)
//     preview: --- SRV01/VOL1:\KEELVANE\NLM\mediasvc.cfg (now)
//     preview: ...
//
// the preview shown once, as it reads for the group's first server. A group of one server
// keeps the per-server form "SERVER: preview: ...". Groups come in the order of their first
// server.
#pragma once

#include <string>
#include <vector>

struct ServerPreview {
    std::string server;
    std::vector<std::string> lines; // the preview's lines, without a server prefix
};

std::vector<std::string> GroupedPreviewLines(const std::vector<ServerPreview>& previews);
