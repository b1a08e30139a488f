#pragma once

#include "gui/entry/entryframe.h"

#include <QDialog>

class QComboBox;
class TDateField;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QToolButton;
class TPanel;

// The form "ยืม/รับคืนเงินจากกิจกรรมอื่น": the activity it is opened for
// borrows from another activity, or pays back (all or part of) a loan picked
// in the list of its borrowings. After a save the form stays open on a new,
// empty borrowing (no loan picked) with its list brought up to date.
class TDbtFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDbtFrm(const TEntryContext& context, QWidget* parent = nullptr);

    // Loads the form for the borrowing activity; false (after an error box)
    // when the activity takes no lines.
    bool Load(qint64 main, qint64 sub);
    // Load, then show modally.
    int OpenEntry(qint64 main, qint64 sub);

    // --- handlers ------------------------------------------------------------------
    void ComboBox1Change();   // the lending main activity chosen
    void ComboBox2Change();   // the lending sub-activity chosen
    void DBGrid1CellClick();  // a borrowing picked
    void RadioButton1Click(); // borrowing or paying back
    void SpeedButton1Click(); // save
    void SpeedButton2Click(); // close

    bool Repaying() const;
    // The record of the picked borrowing, 0 when none.
    qint64 PickedRecord() const;
    int Purse() const; // 0 cash, 1 bank

    QTableWidget* DBGrid1() const { return m_grid; }
    QComboBox* ComboBox1() const { return m_lenderMain; }
    QComboBox* ComboBox2() const { return m_lenderSub; }
    QRadioButton* RadioButton(int n) const;
    QLabel* Label(int n) const { return m_labels.value(n); }
    QLabel* DBText1() const { return m_dbText1; }
    QLabel* DBText2() const { return m_dbText2; }
    QLineEdit* Edit1() const { return m_billNo; }
    QLineEdit* Edit2() const { return m_amount; }
    QLineEdit* Edit3() const { return m_script; }
    TDateField* Date1() const { return m_date; }
    QToolButton* SpeedButton1() const { return m_save; }
    QToolButton* SpeedButton2() const { return m_close; }

private:
    TDataUtil& Db() const { return *m_context.Db; }
    // Lists the activity's borrowings, the current row on `record` (else
    // the first; none for -1).
    void OpenBorrowings(qint64 record);
    // After a save: the list again, nothing picked, a new borrowing with
    // empty inputs, the focus on its first one.
    void StartNewEntry();
    // The purses of the activity that pays (the lender while borrowing, the
    // borrower while paying back) decide which purse can be chosen.
    void ShowPurses();
    void SetPurse(int purse);
    // The handlers' work; the handlers show a database error in an error box.
    void ComboBox2ChangeBody();
    void DBGrid1CellClickBody();
    void RadioButton1ClickBody();

    TEntryContext m_context;
    qint64 m_main = 0;
    qint64 m_sub = 0;
    bool m_busy = false; // lists being filled: change handlers wait
    TPanel* m_panel1;
    TPanel* m_panel3;
    QTableWidget* m_grid;
    QRadioButton* m_borrow;
    QRadioButton* m_repay;
    QComboBox* m_lenderMain;
    QComboBox* m_lenderSub;
    QLabel* m_dbText1;
    QLabel* m_dbText2;
    QLineEdit* m_billNo;
    TDateField* m_date;
    QLineEdit* m_amount;
    QRadioButton* m_cash;
    QRadioButton* m_bank;
    QLineEdit* m_script;
    QToolButton* m_save;
    QToolButton* m_close;
    QHash<int, QLabel*> m_labels;
};
