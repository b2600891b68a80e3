// The key names of the configuration file (mediasvc.cfg): section NLM and the keys of each
// changer drive's section.
#pragma once

namespace config_key {

inline constexpr const char* nlm = "NLM";
inline constexpr const char* group = "GROUP";
inline constexpr const char* scsiId = "SCSIID";
inline constexpr const char* changer = "CHANGER";
inline constexpr const char* slots = "CSLOTS";
inline constexpr const char* scsiList = "SCSILIST";
inline constexpr const char* changerType = "CHANGERTYPE";
inline constexpr const char* cleanTape = "CLEANTAPE";

} // namespace config_key
