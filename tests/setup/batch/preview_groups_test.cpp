// Servers whose previews differ only in their own names are told once.
#include "setup/batch/preview_groups.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

ServerPreview Preview(const std::string& server, const std::string& changed) {
    return {server,
            {"--- " + server + "/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg (now)",
             "+++ " + server + "/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg (after Config)", "@@ -1 +1 @@",
             "-NLM1=", "+NLM1=" + changed}};
}

TEST(PreviewGroups, TellsEachDistinctChangeOnce) {
    const std::vector<ServerPreview> previews = {
        Preview("SRV01", "autoldr5 section-NLM2"), Preview("SRV02", "autoldr5 section-NLM2"),
        Preview("OTHER", "standard group-T"), Preview("srv03", "autoldr5 section-NLM2")};
    // The third server's own name in another case is still its own name.
    std::vector<ServerPreview> mixed = previews;
    mixed[3].lines[0] = "--- SRV03/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg (now)";
    const Lines expected = {
        "3 servers: the same change (SRV01, SRV02, srv03)",
        "preview: --- SRV01/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg (now)",
        "preview: +++ SRV01/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg (after Config)",
        "preview: @@ -1 +1 @@",
        "preview: -NLM1=",
        "preview: +NLM1=autoldr5 section-NLM2",
        "OTHER: preview: --- OTHER/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg (now)",
        "OTHER: preview: +++ OTHER/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg (after Config)",
        "OTHER: preview: @@ -1 +1 @@",
        "OTHER: preview: -NLM1=",
        "OTHER: preview: +NLM1=standard group-T",
    };
    EXPECT_EQ(expected, GroupedPreviewLines(mixed));
}

TEST(PreviewGroups, AServerNameInsideAValueIsPartOfTheChange) {
    // SRV01's value names SRV02's path: not the same change as SRV02's, which names SRV01's.
    std::vector<ServerPreview> previews = {Preview("SRV01", "SRV02/SYS:"),
                                           Preview("SRV02", "SRV01/SYS:")};
    const Lines lines = GroupedPreviewLines(previews);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines.front().find("SRV01: preview: "));
    EXPECT_EQ(10u, lines.size());
}

} // namespace
