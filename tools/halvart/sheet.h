// The contact sheet: every icon and bitmap of the resource library in one enlarged PNG.
#pragma once

#include <string>

namespace halvart {

// Reads icon1001.ico-icon1021.ico, bitmap1001.bmp-bitmap1064.bmp and bitmap2000.bmp-
// bitmap2007.bmp from `artDir` and writes the sheet to `pngPath`: the pictures four times
// enlarged and labelled with their numbers, icons over the light grey of the list with their
// masks applied, and a few rows of the SCSI Assignments list put together from them, at their
// real size and doubled. Needs a QGuiApplication. Throws ArtError naming a missing or bad file.
void WriteContactSheet(const std::string& artDir, const std::string& pngPath);

} // namespace halvart
