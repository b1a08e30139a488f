#pragma once

// Registers the windows of this library that the main window opens: the
// activity register (beside the activity choosers), the agency details and
// the contract-guarantee register.
void RegisterRegisterForms();
