#pragma once

#include <QDialog>
#include <QHash>
#include <QList>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TDataUtil;
class TDateField;

// The state-revenue register "บัญชีเงินรายได้แผ่นดิน": the movements of the
// revenue types, receipts by type, moves between cash and the bank, and
// remittances to the treasury. Four modes, one tab shown at a time: the list,
// a receipt, a transfer (deposit or withdrawal) and a remittance. The list's
// rows carry their record number as item data. Receipts are edited and
// deleted line by line; a transfer or remittance is deleted as a whole.
class TRewFrm : public QDialog {
    Q_OBJECT
public:
    enum Mode { mdList = 0, mdReceipt = 1, mdTransfer = 2, mdRemittance = 3 };

    TRewFrm(TDataUtil& db, int openYear, QWidget* parent = nullptr);

    // Header, type lists and the list of every movement.
    void Load();
    // Load, then show modally.
    int Open();

    // Prints report 11 (the register); set by the main window.
    std::function<void()> PrintRegister;

    // --- handlers ------------------------------------------------------------------
    void ComboBox1Change(); // list of a type or of all
    void ComboBox3Change(); // receipt account balance, description
    void ComboBox4Change(); // transfer account balance, description
    void ComboBox7Change(); // remittance account balance
    void Edit1Change();     // receipt description
    void Edit4Change();     // transfer description
    void Edit9Change();     // remittance description
    void RadioButton1Change();
    void SpeedButton1Click();     // options popup
    void SpeedButton2Click();     // back to the list / close
    void SpeedButton7Click();     // print (list) or save
    void MenuItem1Click();        // new receipt
    void MenuItem2Click();        // edit
    void MenuItem3Click();        // delete
    void MenuItem5Click(int tag); // transfer: 4 deposit, 5 withdrawal
    void MenuItem8Click();        // remittance
    // Enables the popup's items for the current row (what SpeedButton1Click
    // does before showing it).
    void PrepareMenu();

    // --- controls, for tests -----------------------------------------------------------
    Mode CurrentMode() const { return m_mode; }
    qint64 WorkRow() const { return m_row; }
    QTabWidget* Pages() const { return m_pages; }
    QComboBox* ComboBox(int n) const;
    QLineEdit* Edit(int n) const;
    TDateField* Date(int n) const;
    QLabel* Label(int n) const;
    QRadioButton* RadioButton(int n) const;
    QTableWidget* List() const { return m_list; }
    QTableWidget* RGrid() const { return m_rgrid; }
    QTableWidget* XGrid() const { return m_xgrid; }
    QToolButton* SpeedButton(int n) const;
    QAction* MenuItem(int n) const;
    QLabel* IdLabel() const { return m_idLabel; }
    // The list row of a record number (-1 when not shown).
    int ListRow(qint64 id) const;

private:
    void BuildList(QWidget* page);
    void BuildReceipt(QWidget* page);
    void BuildTransfer(QWidget* page);
    void BuildRemittance(QWidget* page);
    void SetMode(Mode mode);
    void FillKinds();
    void FillAccounts(QComboBox* combo, QLabel* balance);
    void ShowBalance(QComboBox* combo, QLabel* balance);
    void FillHoldings(QTableWidget* grid, bool remittance);
    void GridChanged(QTableWidget* grid, int row, int column);
    void UpdateTotal(QTableWidget* grid);
    qint64 CurrentId() const;
    qint64 Key(QComboBox* combo) const;
    void SaveReceipt();
    void SaveTransfer();
    void SaveRemittance();
    void ShowIdLabel();

    TDataUtil& m_db;
    int m_year;
    Mode m_mode = mdList;
    int m_transferTag = 4;
    qint64 m_row = -1;
    qint64 m_activity = 0;
    bool m_filling = false;

    QTabWidget* m_pages = nullptr;
    QLabel* m_header = nullptr;
    QTableWidget* m_list = nullptr;
    QTableWidget* m_rgrid = nullptr;
    QTableWidget* m_xgrid = nullptr;
    // Controls by the number of their name (ComboBox3 under 3).
    QHash<int, QComboBox*> m_combos;
    QHash<int, QLineEdit*> m_edits;
    QHash<int, TDateField*> m_dates;
    QHash<int, QLabel*> m_labels;
    QHash<int, QRadioButton*> m_radios;
    QHash<int, QToolButton*> m_buttons;
    QHash<int, QAction*> m_items;
    QMenu* m_menu = nullptr;
    QLabel* m_idLabel = nullptr;
};
