#pragma once

// Registers the entry forms of this library with the main window: the
// receipt, interest, payment, bank move and refund forms, opened for a new line from the menus and
// for a saved line from the ledger grid, and the borrowing form, opened from its menu for the
// activity chosen.
void RegisterEntryForms();
