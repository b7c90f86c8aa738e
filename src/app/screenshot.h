// Screenshots (key P) and frame dumps for tests.
#pragma once

#include <string>

// Writes the first free "snapN.bmp" (N = 0..9999) of the screenshot folder with the back-buffer
// picture; a file that cannot be written is named on standard error.
void TakeScreenshot();
// The first free screenshot name in folder, or "" when all 10000 are taken.
std::string FreeScreenshotName(const std::string& folder);
// Writes the 640 x 480 frame surface as a 24-bit BMP.
bool SaveFrameImage(const std::string& path);
