#pragma once

#include "entry/loancontract.h"
#include "entry/payment.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class TDataUtil;
class TDateField;
class TPanel;

// The form "รายละเอียดใบยืมเงิน": the loan contract of an advance, opened from
// the payment form. Saving stores the contract (one row per advance), makes
// its number the last one given, and prints it.
class TF85Frm : public QDialog {
    Q_OBJECT
public:
    TF85Frm(TDataUtil& db, int openYear, QWidget* parent = nullptr);

    // Prints a stored contract, when the program has the report.
    using TContractPrinter = std::function<void(qint64 contract, QWidget* parent)>;
    static TContractPrinter& PrintContract();

    // Fills the form for the payment line (-1 while the payment is new) from
    // the hand-over; a saved payment shows its stored contract, or the
    // defaults of a new one when it has none yet.
    void Load(const TLoanHandOver& handOver, qint64 line);
    // Load, show modally, and hand back the number and borrower as entered;
    // returns the contract's record number (-1 when none was stored).
    qint64 OpenContract(TLoanHandOver& handOver, qint64 line);

    // --- handlers ------------------------------------------------------------------
    void SpeedButton1Click(); // save and print (asks first)
    void EGridKeyUp();        // the total again

    qint64 ContractId() const { return m_contract.Id; }
    QLineEdit* Edit(int n) const { return m_edits.value(n - 1); }
    TDateField* Date1() const { return m_date; }
    TDateField* Date2() const { return m_due; }
    QTableWidget* EGrid() const { return m_grid; }
    QLabel* Label(int n) const;
    QToolButton* SpeedButton1() const { return m_save; }

private:
    void ReadForm();
    void ShowTotal();
    void ShowIds();

    TDataUtil& m_db;
    int m_year;
    TLoanContract m_contract;
    QList<QLineEdit*> m_edits; // Edit1..Edit8
    TDateField* m_date;
    TDateField* m_due;
    QTableWidget* m_grid;
    QHash<int, QLabel*> m_labels;
    QToolButton* m_save;
    QToolButton* m_close;
};
