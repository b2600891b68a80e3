// The JSON line of a server's report: program text in UTF-8, every character JSON must escape
// escaped, texts and digests apart.
#include "setup/batch/server_report.h"

#include <gtest/gtest.h>

namespace {

// The whole string is compared, so key order, the lack of spaces and the missing newline at the
// end are all part of what is checked. Preview, message and reason are left unset here and must
// come out as false, null and an empty string.
TEST(ServerReport, IsOneLineOfJson) {
    ServerReport report;
    report.server = "ENG";
    report.outcome = "configured";
    report.files.push_back({"ENG/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg", true,
                            std::string("[NLM]\r\nNLM1=\"a\"\t\x01\xE9\r\n"), "[NLM]\r\n"});
    // With false the same two fields go out as before_digest and after_digest, and an empty
    // optional becomes null, not an empty string.
    report.files.push_back(
        {"ENG/VOL1:\\KEELVANE\\NLM\\AUTOLDR5.NLM", false, std::nullopt, "sha256:ab"});
    report.backups = {"ENG/VOL1:\\KEELVANE\\NLM\\mediasvc.hsi", "ENG/SYS:\\SYSTEM\\kstop.hsi"};
    // Notices keep the order given, not that of their numbers. The line break inside a text must
    // be escaped, or the object would spread over two lines.
    report.notices = {{1141, "undone\nfirst", false}, {1090, "by \"hand\"", true}};
    EXPECT_EQ("{\"server\":\"ENG\",\"outcome\":\"configured\",\"preview\":false,\"message\":null,"
              "\"reason\":\"\",\"files\":["
              "{\"path\":\"ENG/VOL1:\\\\KEELVANE\\\\NLM\\\\mediasvc.cfg\","
              "\"before\":\"[NLM]\\r\\nNLM1=\\\"a\\\"\\t\\u0001\xC3\xA9\\r\\n\","
              "\"after\":\"[NLM]\\r\\n\"},"
              "{\"path\":\"ENG/VOL1:\\\\KEELVANE\\\\NLM\\\\AUTOLDR5.NLM\","
              "\"before_digest\":null,\"after_digest\":\"sha256:ab\"}],"
              "\"backups\":[\"ENG/VOL1:\\\\KEELVANE\\\\NLM\\\\mediasvc.hsi\","
              "\"ENG/SYS:\\\\SYSTEM\\\\kstop.hsi\"],\"notices\":["
              "{\"number\":1141,\"text\":\"undone\\nfirst\",\"warning\":false},"
              "{\"number\":1090,\"text\":\"by \\\"hand\\\"\",\"warning\":true}]}",
              ServerReportJson(report));
}

TEST(ServerReport, CarriesTheMessageThatStoppedTheServer) {
    ServerReport report;
    report.server = "SALES";
    report.outcome = "refused";
    report.preview = true;
    // Setting the number turns message from null into an object of number and text.
    report.messageNumber = 1024;
    report.messageText = "Cannot install changer option while Keelvane is activated !\n"
                         "Deactivate Keelvane before continuing with the installation.";
    report.reason = "message 1024";
    EXPECT_EQ("{\"server\":\"SALES\",\"outcome\":\"refused\",\"preview\":true,\"message\":"
              "{\"number\":1024,\"text\":\"Cannot install changer option while Keelvane is "
              "activated !\\nDeactivate Keelvane before continuing with the installation.\"},"
              "\"reason\":\"message 1024\",\"files\":[],\"backups\":[],\"notices\":[]}",
              ServerReportJson(report));
}

// Only the reason is passed in; the outcome and status 2 come from the function itself.
TEST(ServerReport, ACommandThatCannotBeUsedIsOneObject) {
    EXPECT_EQ("{\"outcome\":\"refused\",\"status\":2,\"reason\":\"JOB.INI:3: unknown key "
              "\\\"Bogus\\\"\"}",
              CommandRefusalJson("JOB.INI:3: unknown key \"Bogus\""));
}

} // namespace
