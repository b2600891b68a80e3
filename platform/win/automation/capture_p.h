// The screenshot a run can ask for with UI_SCREENSHOT.
#pragma once

namespace win::detail {

// The first time a modal dialog waits for input, saves the screen to the PNG file named by
// UI_SCREENSHOT, if that is set.
void SaveScreenshotOnce();

} // namespace win::detail
