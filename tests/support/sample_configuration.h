// The tape server configuration most tests start from: a standard group TAPES at SCSI ids 0 and 1
// and a changer at id 3 whose drives CHGA and CHGB sit at ids 4 and 5 (changer type 13).
#pragma once

namespace test_support {

inline const char* const groupAndChangerConfiguration =
    "[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\nNLM2=autoldr5 section-NLM2\r\n"
    "NLM3=autoldr5 section-NLM3\r\nNLM4=\r\n"
    "[NLM2]\r\nGROUP=CHGA\r\nSCSIID=4\r\nCHANGER=3\r\nCSLOTS=1 30\r\nSCSILIST=45\r\n"
    "CLEANTAPE=DISABLED\r\nCHANGERTYPE=13\r\n"
    "[NLM3]\r\nGROUP=CHGB\r\nSCSIID=5\r\nCHANGER=3\r\nCSLOTS=31 30\r\nSCSILIST=45\r\n"
    "CLEANTAPE=DISABLED\r\nCHANGERTYPE=13\r\n";

} // namespace test_support
