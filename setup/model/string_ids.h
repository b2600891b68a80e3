// The numbers of the resource library's strings that the program shows or loads, by what they
// say.
#pragma once

#include <cstdint>

namespace string_id {

inline constexpr uint16_t caption = 1001;
inline constexpr uint16_t no = 1002;
inline constexpr uint16_t yes = 1003;
inline constexpr uint16_t clean = 1004;
inline constexpr uint16_t slots = 1006;
inline constexpr uint16_t noGroupDefined = 1009;
inline constexpr uint16_t noTypeSpecified = 1010;
inline constexpr uint16_t exitQuestion = 1013;
inline constexpr uint16_t noChangers = 1014;
inline constexpr uint16_t noChangerType = 1015;
inline constexpr uint16_t driveWithoutGroup = 1018;
inline constexpr uint16_t groupShared = 1019;
inline constexpr uint16_t slotRangeInvalid = 1020;
inline constexpr uint16_t magazineSpanned = 1021;
inline constexpr uint16_t slotsShared = 1022;
inline constexpr uint16_t noDefaultConnection = 1023;
inline constexpr uint16_t backupServerActive = 1024;
inline constexpr uint16_t noBackupServers = 1025;
inline constexpr uint16_t configPathPattern = 1026;
inline constexpr uint16_t configBackupPathPattern = 1027;
inline constexpr uint16_t noServerSelected = 1028;
inline constexpr uint16_t noHomeDirectory = 1029;
inline constexpr uint16_t homePathFailed = 1030;
inline constexpr uint16_t configBackupFailed = 1031;
inline constexpr uint16_t allSlots = 1032;
inline constexpr uint16_t scsiIdSixQuestion = 1035;
inline constexpr uint16_t scsiIdSevenQuestion = 1036;
inline constexpr uint16_t setupFailed = 1037;
inline constexpr uint16_t setupSucceeded = 1038;
inline constexpr uint16_t allIdsUsed = 1039;
inline constexpr uint16_t noChangerId = 1040;
inline constexpr uint16_t driveWithoutId = 1041;
inline constexpr uint16_t drivesShareId = 1046;
inline constexpr uint16_t unknown = 1047;
inline constexpr uint16_t pendingChanger = 1049;
inline constexpr uint16_t emptyGroupQuestion = 1050;
inline constexpr uint16_t otherDrivesQuestion = 1051;
inline constexpr uint16_t confirmConfig = 1052;
inline constexpr uint16_t stopScriptPathPattern = 1053;
inline constexpr uint16_t stopScriptBackupPathPattern = 1054;
inline constexpr uint16_t systemPathFailed = 1055;
inline constexpr uint16_t stopScriptBackupFailed = 1056;
inline constexpr uint16_t stopScriptEditFailed = 1057;
inline constexpr uint16_t configWriteFailed = 1058;
inline constexpr uint16_t serverBeingConfigured = 1059;
inline constexpr uint16_t configUnreadable = 1060;
inline constexpr uint16_t idClaimedTwice = 1061;
inline constexpr uint16_t configFirstBackupPathPattern = 1062;
inline constexpr uint16_t stopScriptFirstBackupPathPattern = 1063;
inline constexpr uint16_t restoreMenuItem = 1064;
inline constexpr uint16_t noBackupToRestore = 1065;
inline constexpr uint16_t backupUnreadable = 1066;
inline constexpr uint16_t restoreWhileActive = 1067;
inline constexpr uint16_t restoreFailed = 1068;
inline constexpr uint16_t restoreSucceeded = 1069; // insert: the generation gone back before
inline constexpr uint16_t previewConfigSame = 1070;
inline constexpr uint16_t previewConfigUnknown = 1071;
inline constexpr uint16_t previewScriptGains = 1072;
inline constexpr uint16_t previewScriptHas = 1073;
inline constexpr uint16_t previewScriptSame = 1074;
inline constexpr uint16_t previewScriptUnknown = 1075;
inline constexpr uint16_t previewModules = 1076;
inline constexpr uint16_t previewReplaces = 1077;
inline constexpr uint16_t previewNewFile = 1078;
inline constexpr uint16_t previewNoModules = 1079;
inline constexpr uint16_t previewNow = 1080;
inline constexpr uint16_t previewAfterConfig = 1081;
inline constexpr uint16_t previewAfterRestore = 1082;
inline constexpr uint16_t previewRestoreHeading = 1083; // insert: the generation
inline constexpr uint16_t previewFilesWritten = 1084;
inline constexpr uint16_t previewHandEdits = 1085;
inline constexpr uint16_t previewLastWritten = 1086;
inline constexpr uint16_t addUnloadByHand = 1090;
inline constexpr uint16_t previewScriptLacksTapeServer = 1091;
// The first insert already carries the process number in brackets, such as "WS1 (process 12)", so
// the text needs no place for it.
inline constexpr uint16_t serverHeldBy = 1100; // inserts: workstation, since when
inline constexpr uint16_t semaphoreFileDamaged = 1101;
inline constexpr uint16_t serverReadOnly = 1102;
// Also shown for an empty server name, which ConfigLock::Take turns down before it asks the client
// for a connection.
inline constexpr uint16_t serverNotConnected = 1103;
// The catch-all of MessageOfFailure: a failure code other than the two it knows ends up here.
inline constexpr uint16_t semaphoresUnreachable = 1104;
inline constexpr uint16_t noWorkstationFile = 1105;       // insert: where it was looked for
// The file comes first and the reason second, as FindBackupServers passes them; a reworded text
// must keep to that order.
inline constexpr uint16_t workstationFileUnusable = 1106; // inserts: the file, the reason
inline constexpr uint16_t previewSameModule = 1115;
inline constexpr uint16_t configUnchanged = 1116;
inline constexpr uint16_t previewNothingChanges = 1117;

// The Config run as one transaction, and the recovery of one that was cut off.
inline constexpr uint16_t recordWriteFailed = 1130;
inline constexpr uint16_t recoveryQuestion = 1131; // inserts: server, workstation, time
inline constexpr uint16_t recoveryFinished = 1132;
inline constexpr uint16_t recoveryUndone = 1133;
inline constexpr uint16_t recoveryFilesEdited = 1134;
inline constexpr uint16_t recoveryRecordUnreadable = 1135;
inline constexpr uint16_t recoveryUndoneLost = 1136;
inline constexpr uint16_t recoveryFailed = 1137;
inline constexpr uint16_t putInPlaceFailed = 1138; // inserts: the file, why
inline constexpr uint16_t recoveryReport = 1139;
inline constexpr uint16_t recoveryWhileActive = 1140;
inline constexpr uint16_t recoveryUndoneUnattended = 1141;
inline constexpr uint16_t configLockLost = 1142;
inline constexpr uint16_t recordNotRemoved = 1143;
inline constexpr uint16_t putBackFailed = 1144;
inline constexpr uint16_t liveRunElsewhere = 1145; // inserts: workstation, since when
inline constexpr uint16_t recoveryChangedSince = 1146;
inline constexpr uint16_t recoveryQuestionRestore = 1147; // inserts: server, workstation, time
inline constexpr uint16_t restoreRecoveryFinished = 1148;
inline constexpr uint16_t restoreRecoveryUndone = 1149;

// The generations of a server and their restore.
inline constexpr uint16_t serverChangedUnderPreview = 1150;
inline constexpr uint16_t savedFileDamaged = 1151;     // insert: the kept file
inline constexpr uint16_t confirmReplaceChange = 1152; // insert: the generation
inline constexpr uint16_t nothingToRestore = 1153;
inline constexpr uint16_t generationNotKept = 1154; // insert: the numbers kept
inline constexpr uint16_t historyUnreadable = 1155; // insert: the record
inline constexpr uint16_t keptFileUnsafe = 1156;    // insert: the kept file
inline constexpr uint16_t historyOutsideNames = 1157;
inline constexpr uint16_t olderGenerationsRemoved = 1158;  // insert: the server
inline constexpr uint16_t configFoundDamagedRecord = 1159; // insert: the records
// A generation in words (generation_description.h); inserts: number, time, workstation.
inline constexpr uint16_t generationConfig = 1160;
inline constexpr uint16_t generationRestore = 1161;
inline constexpr uint16_t generationFirst = 1162;
// Why a file could not be put in place: the second insert of putInPlaceFailed.
inline constexpr uint16_t reasonReadOnly = 1180;
inline constexpr uint16_t reasonDenied = 1181;
inline constexpr uint16_t reasonFull = 1182;
inline constexpr uint16_t reasonRefused = 1183;

} // namespace string_id
