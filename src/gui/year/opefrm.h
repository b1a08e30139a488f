#pragma once

#include "year/opening.h"

#include <QDialog>
#include <QHash>

class QAction;
class TDateField;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class TDataUtil;
class TPanel;

// The opening-balances form "รายการเปิดบัญชี": what the open fiscal year
// started with, typed once and corrected later. Five tabs: the activities'
// cash, bank money and parent-agency deposits; the state revenue on hand;
// the contract guarantees held; the advances still owed; the items on
// deposit with the parent agency. Each detail row keeps the record number it
// was loaded from, so that saving updates it in place.
class TOpeFrm : public QDialog {
    Q_OBJECT
public:
    TOpeFrm(TDataUtil& db, const TOpeningSetup& setup, QWidget* parent = nullptr);

    // Fills every tab from the stored opening balances.
    void Load();
    // Load, then show modally.
    int Open();

    // --- handlers ----------------------------------------------------------------
    void Edit1Change();        // the default description
    void PageControl1Change(); // hint and list button by tab
    void SpeedButton1Click();  // save
    void SpeedButton2Click();  // close without saving
    void SpeedButton3Click();  // bank accounts (tab 1)
    void MenuItem1Click();     // remove the row the popup menu names

    // --- controls, for tests --------------------------------------------------------
    QLineEdit* Edit1() const { return m_billNo; }
    TDateField* Date1() const { return m_date; }
    QLineEdit* Edit2() const { return m_script; }
    QTabWidget* PageControl1() const { return m_pages; }
    // Grids by tab (0 OGrid, 1 RGrid, 2 IGrid, 3 WGrid, 4 VGrid).
    QTableWidget* Grid(int tab) const { return m_grids.value(tab); }
    QToolButton* SpeedButton(int n) const;
    QLabel* HintLabel() const { return m_hint; }
    QAction* MenuItem1() const { return m_deleteItem; }
    // Opens the row popup for the current row of a detail grid (what a
    // right-button release does); false when the row has no document number.
    bool PopupFor(int tab);

    // Where the items of a pick-list column come from; empty for other columns.
    QStringList PickItems(int tab, int column) const;
    // What an empty date cell starts with: the header's date when it lies
    // in the open year, else the year's first day.
    QDate NewCellDate() const;
    // The tab-1 row of an activity (-1 when none).
    int ActivityRow(qint64 main, qint64 sub) const;

    // Column of the hidden record number of a detail tab.
    static int IdColumn(int tab);

private:
    QTableWidget* NewGrid(const QString& name, const QStringList& titles);
    void AppendRow(int tab);
    QTableWidgetItem* Cell(int tab, int row, int column) const;
    QString Text(int tab, int row, int column) const;
    void SetText(int tab, int row, int column, const QString& text);
    static bool IsPickColumn(int tab, int column);
    static bool IsAmountColumn(int tab, int column);
    void CellChanged(int tab, QTableWidgetItem* item);
    void ActivityRowGuard(QTableWidgetItem* item);
    void SubActivityChoice(int tab, int row);
    void RefreshTotals();
    bool RowEmpty(int tab, int row) const;
    // The form's contents as opening balances; an error message naming the
    // tab and row when a cell cannot be read.
    QString Collect(TOpening& o) const;
    void ShowProblem(const QString& message);

    TDataUtil& m_db;
    TOpeningSetup m_setup;
    TOpeningLists m_lists;
    TPanel* m_header;
    QLineEdit* m_billNo;
    TDateField* m_date;
    QLineEdit* m_script;
    QTabWidget* m_pages;
    QList<QTableWidget*> m_grids;
    QLabel* m_hint;
    QToolButton* m_save;
    QToolButton* m_cancel;
    QToolButton* m_list;
    QMenu* m_popup;
    QAction* m_deleteItem;
    int m_popupTab = -1;
    bool m_loading = false;
    bool m_guarding = false;
};
