#pragma once

#include "registers/reconciliation.h"
#include "reports/report.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QRadioButton;
class QTableWidget;
class QToolButton;
class TDataUtil;
class TDateField;
class TPanel;

// The bank reconciliation "งบเทียบยอดเงินฝากธนาคาร": for one current account
// and one month, the reconciling items (set up from the passbook the first
// time the month is opened, then edited by hand), the unit's and the bank's
// balances, and the statement (report 18) printed from them. Printing stores
// the balances and the bank's name, so the month reopens as it was left.
class TCheFrm : public QDialog {
    Q_OBJECT
public:
    // What printing does with the report: the desktop program previews it.
    using TPrinter = std::function<void(const TReportParams&)>;

    explicit TCheFrm(TDataUtil& db, QWidget* parent = nullptr);
    void SetPrinter(TPrinter printer) { m_printer = std::move(printer); }

    // Loads the form (the month of `today`) and shows it modally.
    int OpenEntry(const QDate& today = QDate::currentDate());
    // What OpenEntry does before showing.
    void Load(const QDate& today = QDate::currentDate());

    // --- handlers ------------------------------------------------------------------
    void ComboBox1Change(); // the account or the month changed: refresh
    void Edit1KeyUp();      // the year changed: refresh
    void DBGrid1DblClick();
    void MenuItem5Click();    // delete the current item
    void MenuItem6Click();    // edit the current item
    void MenuItem7Click();    // start the month again
    void SpeedButton1Click(); // print (list) or save (edit)
    void SpeedButton2Click(); // back (edit) or close (list)
    void SpeedButton3Click(); // add

    // The month chosen; Account 0 when none is (or the year is incomplete).
    TReconMonth Month() const;
    bool Listing() const { return m_listing; }

    QComboBox* ComboBox1() const { return m_account; }
    QComboBox* ComboBox2() const { return m_month; }
    QLineEdit* Edit1() const { return m_year; }
    QLineEdit* Edit2() const { return m_statement; }
    QLineEdit* Edit3() const { return m_register; }
    QLineEdit* Edit4() const { return m_bankName; }
    TDateField* Date1() const { return m_statementDate; }
    QTableWidget* DBGrid1() const { return m_grid; }
    TPanel* Panel3() const { return m_panel3; }
    QLineEdit* Edit5() const { return m_billNo; }
    TDateField* Date2() const { return m_date; }
    QLineEdit* Edit6() const { return m_chequeNo; }
    QLineEdit* Edit7() const { return m_price; }
    QCheckBox* CheckBox1() const { return m_into; }
    QRadioButton* RadioButton1() const { return m_bankOnly; }
    QRadioButton* RadioButton2() const { return m_unitOnly; }
    QRadioButton* RadioButton3() const { return m_both; }
    QLineEdit* Edit8() const { return m_script; }
    QLabel* Label21() const { return m_idLabel; }
    QLabel* Label20() const { return m_summary; }
    QMenu* MPop() const { return m_pop; }
    QAction* MenuItem5() const { return m_delete; }
    QAction* MenuItem6() const { return m_edit; }
    QToolButton* SpeedButton1() const { return m_button1; }
    QToolButton* SpeedButton2() const { return m_button2; }
    QToolButton* SpeedButton3() const { return m_button3; }

private:
    void Refresh();
    void ShowItems(qint64 current = 0);
    void SetListMode(bool listing);
    void UpdateMenuCaptions();
    void UpdateSummary();
    const TChequeItem* CurrentItem() const;

    TDataUtil& m_db;
    TPrinter m_printer;
    QList<TChequeItem> m_items;
    qint64 m_edited = -1;
    bool m_listing = true;
    bool m_loading = false;

    TPanel* m_panel1;
    QComboBox* m_account;
    QComboBox* m_month;
    QLineEdit* m_year;
    QLineEdit* m_register;
    QLineEdit* m_bankName;
    QLineEdit* m_statement;
    TDateField* m_statementDate;
    QTableWidget* m_grid;
    TPanel* m_panel3;
    QLineEdit* m_billNo;
    TDateField* m_date;
    QLineEdit* m_chequeNo;
    QLineEdit* m_price;
    QCheckBox* m_into;
    QRadioButton* m_bankOnly;
    QRadioButton* m_unitOnly;
    QRadioButton* m_both;
    QLineEdit* m_script;
    QLabel* m_idLabel;
    QLabel* m_summary;
    QMenu* m_pop;
    QAction* m_edit;
    QAction* m_delete;
    QAction* m_restart;
    QToolButton* m_button1;
    QToolButton* m_button2;
    QToolButton* m_button3;
};
