#pragma once

// Registers the fiscal-year windows with the main window's menu.
void RegisterYearForms();
