// The changer type catalogue.
#include "changer_type.h"

// clang-format off
const std::array<ChangerType, modelCount + 1> changerTypes = {{
    {"",                            0, 0,   0,  0, 0, 0,  0},
    {"ADIC 1200 DAT",               1, 1,  12, -1, 0, 3,  1},
    {"ADIC VLS 11 SLOTS",           1, 2,  11, -1, 0, 4,  2},
    {"ADIC VLS 12 SLOTS",           1, 2,  12, -1, 0, 4,  2},
    {"ADIC VLS 15 SLOTS",           1, 2,  15, -1, 0, 4,  2},
    {"AIWA AL-17D",                 1, 2,  17, -1, 0, 5, 22},
    {"Breece Hill Q7",              1, 4,  28, -1, 0, 1, 21},
    {"Cipher Mini Library (Ciera)", 1, 1,   7, -1, 1, 6,  7},
    {"Cipher Mini Library (Mako)",  1, 1,   7, -1, 1, 6,  8},
    {"Compaq Turbo DAT AutoLoader", 1, 1,  12, -1, 1, 2,  4},
    {"Conner Diamondback",          1, 1,  12, -1, 1, 2,  4},
    {"Conner 7L-DLT",               1, 1,   7, -1, 1, 6,  7},
    {"CCG CY-CHS10i",               1, 1,  10, -1, 0, 5,  5},
    {"CCG CY-CHS10e",               1, 1,  10, -1, 0, 5,  6},
    {"Dilog DBSO",                  1, 1,  10, -1, 0, 6,  9},
    {"Dilog Libra",                 1, 1,  10, -1, 0, 6, 10},
    {"Emprise Stage3",              1, 1, 100, -1, 0, 8, 19},
    {"Exabyte 10i",                 1, 1,  10, -1, 0, 5, 11},
    {"Exabyte 10e",                 1, 1,  10, -1, 0, 5, 12},
    {"Exabyte 60i",                 1, 2,  60, 10, 0, 1, 13},
    {"Exabyte 120i",                1, 4, 116, 10, 0, 1, 14},
    {"Exabyte 210",                 1, 2,  11, -1, 0, 1, 13},
    {"Exabyte 218",                 1, 2,  19, -1, 0, 1, 13},
    {"Exabyte 480",                 1, 4,  81, -1, 0, 1, 14},
    {"Exabyte AutoDAT",             1, 1,  12, -1, 0, 3,  1},
    {"Fujitsu M2483",               1, 1,  10, -1, 1, 5, 23},
    {"Hewlett Packard C1553A",      1, 1,   6, -1, 1, 9, 15},
    {"HP SureStore 12000E",         1, 1,   6, -1, 1, 9, 15},
    {"LAGO LS-340L",                1, 2,  25, -1, 0, 7, 16},
    {"LAGO LS-380L",                1, 2,  54, -1, 0, 7, 16},
    {"MDI 2000DC",                  1, 1,   6, -1, 1, 9, 15},
    {"Qualstar TLS-4210",           1, 2,  11, -1, 0, 1, 13},
    {"SpectraLogic SPECTRA 4000",   1, 4,  60, -1, 0, 7, 20},
    {"SpectraLogic STL-6000",       1, 2,  40, -1, 0, 7, 20},
    {"SpectraLogic STL-8000",       1, 2,  40, -1, 0, 7, 17},
    {"StorageWorks TLZ6N DEC DAT",  1, 1,  12, -1, 1, 2,  4},
    {"StorageWorks TZ875 DEC DLT",  1, 1,   5, -1, 1, 6,  7},
    {"StorageWorks TZ877 DEC DLT",  1, 1,   7, -1, 1, 6,  7},
    {"TallGrass AutoDAT",           1, 1,  12, -1, 0, 3,  1},
    {"TapeWorks MiniChanger",       1, 1,   6, -1, 0, 9, 24},
}};
// clang-format on

int16_t IndexForTypeCode(int16_t code) {
    // Row 0 is left out, so code 0 falls through to the final return rather than matching the
    // empty row. The table holds modelCount + 1 rows, which is why index modelCount itself is
    // still in range.
    for (int16_t index = 1; index <= modelCount; ++index) {
        // The first match wins, so where models share a code only the lowest row can come back.
        // Code 13 stands at rows 19, 21, 22 and 31 and gives 19, a 60-slot row, even if the code
        // was taken from row 21 with its 11 slots. Going from index to code and back can therefore
        // change the model, and reordering rows changes the answer.
        if (changerTypes[index].typeCode == code)
            return index;
    }
    // 0 is itself a valid row, with an empty name and zero limits, so a caller can index the table
    // with it but must compare with 0 to learn that nothing matched.
    return 0;
}

// Leaving out row 0 shifts the positions by one: element k of the result is catalogue index k + 1,
// so "ADIC 1200 DAT" is element 0 but index 1.
std::vector<std::string> ModelNames() {
    std::vector<std::string> names;
    names.reserve(modelCount);
    for (int16_t index = 1; index <= modelCount; ++index)
        names.emplace_back(changerTypes[index].name);
    return names;
}
