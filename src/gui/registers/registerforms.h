#pragma once

// Registers the windows of this library that the main window opens: the
// activity register (beside the activity choosers) and the agency details.
void RegisterRegisterForms();
