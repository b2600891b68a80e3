// A throw-away server whose mediasvc.cfg the tests read into a state and write back, a prompter
// that answers the reader's questions without windows, and a generator of configuration files.
#pragma once

#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "tests/support/network_fixture.h"
#include "tests/support/program_environment.h"

#include <random>
#include <string>
#include <vector>

namespace config_test {

// The configuration written as a Config run writes it, on the mapped drive: the table's text
// (PreviewConfiguration) put in place in one replace. 0, or -1 with the file as it was.
int16_t WriteAsTheRun(SetupState& state);

// Answers every question Yes (or No when told), ticks what it is told or, with a generator, free
// ids at random, and records the messages asked.
class AnsweringPrompter : public Prompter {
public:
    void Stop(uint16_t textId) override { messages.push_back(textId); }
    void StopWith(uint16_t textId, const std::vector<std::string>& given) override {
        inserts = given;
        Stop(textId);
    }
    void Inform(uint16_t textId) override { messages.push_back(textId); }
    void Warn(uint16_t textId) override { messages.push_back(textId); }
    bool Ask(uint16_t textId) override;
    std::array<int16_t, scsiIdCount>
    AskDriveIds(const std::string& groupName,
                const std::array<bool, scsiIdCount>& heldIds) override;
    // Records the preview and answers Continue, or Cancel when told.
    bool ShowPreview(const ConfigPreview& preview) override {
        previews.push_back(preview);
        return !cancelPreview;
    }
    void ShowWaitBox() override {}
    void HideWaitBox() override {}

    bool cancelPreview = false;
    std::vector<ConfigPreview> previews;

    // Answers and ticks at random, from random, when set.
    bool atRandom = false;
    std::mt19937 random;
    bool answerYes = true;
    std::array<int16_t, scsiIdCount> ticks{};
    std::vector<uint16_t> messages;
    std::vector<std::string> inserts; // of the last message with inserts
    std::vector<std::array<bool, scsiIdCount>> heldAsked;
};

class ConfigFileWorld {
public:
    ConfigFileWorld();

    // Replaces the server's mediasvc.cfg.
    void SetFile(const std::string& text);
    std::string File() const;
    // A server change: the table emptied, the file read, groups and changers numbered.
    void Load();
    // The Config run's write, on a mapped drive; its result.
    int16_t Write();

    test_support::NetworkFixture net;
    test_support::ProgramEnvironment program;
    SetupState state;
    AnsweringPrompter prompter;
};

// Every field of every entry and the count of ids in use, one line an entry, for comparing
// tables with readable differences.
std::string Describe(const ScsiDeviceTable& table);

// The number of entries in use and the breaches of the table's invariants (a changer drive
// naming no changer, a changer whose drive count is not the number of its drives, a stray
// changer id), as text; empty when the table is sound.
int CountEntriesInUse(const ScsiDeviceTable& table);
std::string InvariantBreaches(const ScsiDeviceTable& table);

// A configuration file of up to seven lines of every kind, with sections, odd values, ids named
// twice, and lines that do not parse.
std::string RandomConfiguration(std::mt19937& random);

} // namespace config_test
