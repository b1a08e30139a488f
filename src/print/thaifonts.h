#pragma once

#include <QString>

// Print fonts named by year databases made on other systems (Tahoma, MS Sans
// Serif) are drawn with the Thai fonts of this system.
void InstallThaiFontSubstitutions();
// The first Thai font of this system that screens and pages use by default;
// empty when none is installed.
QString ThaiScreenFontFamily();
