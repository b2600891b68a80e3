// The changer type catalogue: its invariants and the type-code lookup.
#include "setup/model/changer_type.h"

#include <gtest/gtest.h>

#include <cstring>

// Row zero stands for "no model": IndexForTypeCode is expected to answer 0 for a code that no row
// carries, so a caller that follows that index must find an empty name and zeros here.
TEST(ChangerTypeCatalogue, RowZeroIsEmpty) {
    const ChangerType& empty = changerTypes[0];
    EXPECT_STREQ("", empty.name);
    EXPECT_EQ(0, empty.minDrives);
    EXPECT_EQ(0, empty.maxDrives);
    EXPECT_EQ(0, empty.slotCount);
    EXPECT_EQ(0, empty.magazineSize);
    EXPECT_EQ(0, empty.drivesShareChangerId);
    EXPECT_EQ(0, empty.pictureIndex);
    EXPECT_EQ(0, empty.typeCode);
}

TEST(ChangerTypeCatalogue, RowsKeepTheInvariants) {
    size_t longest = 0;
    for (int index = 1; index <= modelCount; ++index) {
        const ChangerType& type = changerTypes[index];
        SCOPED_TRACE(type.name);
        EXPECT_EQ(1, type.minDrives);
        EXPECT_LE(type.minDrives, type.maxDrives);
        EXPECT_TRUE(type.maxDrives == 1 || type.maxDrives == 2 || type.maxDrives == 4);
        // A drive that sits at the changer's own SCSI id leaves no id for a second one, so such a
        // model can have one drive at most.
        if (type.drivesShareChangerId == 1) {
            EXPECT_EQ(1, type.maxDrives);
        }
        EXPECT_TRUE(type.drivesShareChangerId == 0 || type.drivesShareChangerId == 1);
        EXPECT_GE(type.pictureIndex, 1);
        EXPECT_LE(type.pictureIndex, 9);
        EXPECT_GT(type.slotCount, 0);
        // Only rows 19 and 20 carry a magazine size, 10; the other models hold -1, while 0 belongs
        // to the empty row. Inserting a row before 20 shifts these two numbers.
        const int16_t magazineSize = index == 19 || index == 20 ? 10 : -1;
        EXPECT_EQ(magazineSize, type.magazineSize);
        longest = std::max(longest, std::strlen(type.name));
    }
    // The longest name is "Cipher Mini Library (Ciera)" with 27 characters. A longer name added to
    // the catalogue fails here.
    EXPECT_EQ(27u, longest);
}

TEST(ChangerTypeCatalogue, RowsSpotChecked) {
    const ChangerType& exabyte = changerTypes[20];
    EXPECT_STREQ("Exabyte 120i", exabyte.name);
    EXPECT_EQ(4, exabyte.maxDrives);
    EXPECT_EQ(116, exabyte.slotCount);
    EXPECT_EQ(14, exabyte.typeCode);
    const ChangerType& hp = changerTypes[27];
    EXPECT_STREQ("HP SureStore 12000E", hp.name);
    EXPECT_EQ(1, hp.drivesShareChangerId);
    EXPECT_EQ(9, hp.pictureIndex);
    EXPECT_STREQ("TapeWorks MiniChanger", changerTypes[39].name);
    EXPECT_STREQ("Cipher Mini Library (Ciera)", changerTypes[7].name);
}

TEST(IndexForTypeCode, FindsTheFirstModelWithTheCode) {
    struct Case {
        int16_t code;
        int16_t index;
    };
    // Code 14 gives 20, the row spot-checked above. Codes 3, 18, 25, -1 and 32767 belong to no
    // model and fall back to row zero.
    const Case cases[] = {
        {24, 39}, {2, 2},   {13, 19}, {4, 9}, {7, 7},  {15, 26}, {1, 1},  {14, 20},
        {16, 28}, {20, 32}, {0, 0},   {3, 0}, {18, 0}, {25, 0},  {-1, 0}, {32767, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, IndexForTypeCode(c.code)) << "code " << c.code;
}

TEST(IndexForTypeCode, EveryCodeLeadsBackToAModelWithThatCode) {
    for (int index = 1; index <= modelCount; ++index) {
        int16_t found = IndexForTypeCode(changerTypes[index].typeCode);
        // Models may share a code and the lookup gives the first, so the answer may lie before the
        // row asked about but not after it.
        EXPECT_LE(found, index);
        EXPECT_EQ(changerTypes[index].typeCode, changerTypes[found].typeCode);
    }
}

TEST(ModelNames, AreTheRowsInIndexOrder) {
    std::vector<std::string> names = ModelNames();
    ASSERT_EQ(39u, names.size());
    EXPECT_EQ("ADIC 1200 DAT", names.front());
    EXPECT_EQ("TapeWorks MiniChanger", names.back());
    // Row zero is left out of the names, so the name of row 1 is at position 0.
    for (int index = 1; index <= modelCount; ++index)
        EXPECT_EQ(changerTypes[index].name, names[index - 1]);
}
