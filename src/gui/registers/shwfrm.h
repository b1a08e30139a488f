#pragma once

// "ทะเบียนคุมเงินที่เกี่ยวข้อง": the registers beside the ledger on five
// pages (bank accounts with their passbooks, expense-category totals,
// advances, parent-agency deposits, borrowing between activities), each with
// its totals, its report and its spreadsheet. A passbook row is deleted by
// double-clicking it, only when no entry owns it any more. Every read and the
// delete are operations of registers/related.h; each page is read afresh
// whenever it is shown, so changes made elsewhere appear.

#include "registers/related.h"
#include "reports/report.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QLabel;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolButton;
class TDatFrm;
class TPanel;
class TRowsModel;

class TShwFrm : public QDialog {
    Q_OBJECT
public:
    explicit TShwFrm(TDatFrm& dm, QWidget* parent = nullptr);

    // Selects the first page, fills it and shows the window modally.
    int Open();
    // What Open does before showing.
    void Load();

    // Prints a report (the opener passes PrintReport); nothing prints without one.
    std::function<void(const TReportParams&)> Printer;
    // The two questions before a print: which report of the first page
    // (index 0 or 1), and a date range. Both default to the program's
    // dialogs; tests answer them directly.
    std::function<bool(int& index)> ChooseReport;
    std::function<bool(QDate& from, QDate& to)> AskRange;

    // --- handlers ------------------------------------------------------------------
    void PageControl1Change(int page);
    void SpeedButton1Click(); // print the page's report
    void SpeedButton2Click(); // close
    void SpeedButton3Click(); // save the page as a spreadsheet
    void DBGrid2DblClick();   // delete the chosen passbook row
    // Fills the passbook of the chosen account.
    void DBGrid1Change();

    // The account chosen in the list (0 for none), and choosing one.
    qint64 CurrentAccount() const;
    void LocateAccount(qint64 account);
    // The passbook row chosen (0 for none).
    qint64 CurrentPassbookRow() const;

    QTabWidget* PageControl1() const { return m_pages; }
    QTableView* DBGrid1() const { return m_accounts; }
    QTableView* DBGrid2() const { return m_passbook; }
    QTableView* DBGrid3() const { return m_categories; }
    QTableView* GDebt() const { return m_debts; }
    QTableView* GGov() const { return m_goven; }
    QTableView* XGrid() const { return m_borrow; }
    // The grid of a page (the accounts list on the first one).
    QTableView* PageGrid(int page) const;
    QSplitter* Splitter1() const { return m_splitter; }
    QLabel* TotalsLabel() const { return m_totals; }
    QToolButton* SpeedButton1() const { return m_print; }
    QToolButton* SpeedButton2() const { return m_close; }
    QToolButton* SpeedButton3() const { return m_excel; }

private:
    void FillAccounts(qint64 locate);
    void FillPage(int page);
    void ShowFailure(const QString& message);

    TDatFrm& m_dm;
    QTabWidget* m_pages;
    QSplitter* m_splitter;
    QTableView* m_accounts;
    QTableView* m_passbook;
    QTableView* m_categories;
    QTableView* m_debts;
    QTableView* m_goven;
    QTableView* m_borrow;
    TRowsModel* m_accountRows;
    TRowsModel* m_passbookRows;
    QList<TPassbookLine> m_passbookLines; // as shown in DBGrid2
    TRowsModel* m_categoryRows;
    TRowsModel* m_debtRows;
    TRowsModel* m_govenRows;
    TRowsModel* m_borrowRows;
    QLabel* m_totals;
    QToolButton* m_excel;
    QToolButton* m_print;
    QToolButton* m_close;
    bool m_filling = false;
};
