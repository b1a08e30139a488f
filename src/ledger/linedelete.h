#pragma once

#include <QList>
#include <QPair>

class TDataUtil;

// What a deleted ledger line took with it.
struct TDeleteResult {
    int LinesDeleted = 0;                    // ledger lines, the chosen one included
    int PassbookRowsDeleted = 0;             // TB_DEPOSIT rows
    QList<QPair<qint64, qint64>> Activities; // (main, sub) recomputed afterwards
};

// Deletes a ledger line with everything that hangs off it, in one transaction:
// - a borrowing between activities (kinds 13, 14): deleting a line of the
//   borrowing removes the borrowing record with all its lines; deleting a line
//   of a repayment removes only that repayment's two lines, and the record
//   notes the latest repayment left and is open again unless those still
//   cover the loan;
// - otherwise: the passbook rows of the line (the account moves back), the
//   line's amount in its expense category, an advance paid by the line with
//   its clearing documents and their ledger lines, or the clearing the line
//   made on an advance (the advance is rebuilt from the clearings left), the
//   parent-agency deposit a send made together with its withdrawals and their
//   passbook rows, or the withdrawn total a withdrawal added, and the line's
//   loan contract.
// Then every activity that lost a line is recomputed. Lines of the guarantee
// and state-revenue registers (kinds 11, 12) are refused: their registers
// delete them. Raises OrvError (nothing changed) when the line does not exist
// or a statement fails.
TDeleteResult DeleteLine(TDataUtil& db, qint64 line, int openYear);
