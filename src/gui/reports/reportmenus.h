#pragma once

// Makes the main window's print menus start the reports this build composes.
void RegisterReportMenus();
