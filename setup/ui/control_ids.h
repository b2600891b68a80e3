// The control ids of the Changer Setup dialog's template (1001) in the resource library.
#pragma once

#include <array>

namespace control_id {

inline constexpr int serverList = 1001;
inline constexpr int typeList = 1002;
inline constexpr int cleaningCheck = 1003;
inline constexpr int changerIdList = 1004;
inline constexpr int driveCountField = 1005;
// The four drive rows' fields, row 1 first.
inline constexpr int firstBeginSlot = 1006;
inline constexpr int firstEndSlot = 1010;
inline constexpr int firstDriveIdList = 1014;
inline constexpr int firstGroupName = 1018;
inline constexpr int add = 1022;
inline constexpr int clear = 1023;
inline constexpr int scsiList = 1024;
inline constexpr int config = 1025;
inline constexpr int close = 1026;
inline constexpr int help = 1027;

// The dialog's own item of its system menu (a multiple of 16, as the system's commands are).
inline constexpr int restoreCommand = 0x0010;

// What the Config run disables while it works.
inline constexpr std::array<int, 7> commands = {serverList, typeList, add, clear,
                                                config,     close,    help};

} // namespace control_id
