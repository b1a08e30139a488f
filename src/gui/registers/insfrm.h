#pragma once

// The contract-guarantee register "บัญชีเงินประกันสัญญา": the list of
// guarantees, the page that records a new one or corrects one, and the page
// that returns one to its contract party. Sending a guarantee to the parent
// agency, taking it back and deleting it are chosen from the options menu.
// Every change is one operation of registers/guarantees.h.

#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TDatFrm;
class TDateField;
class TPanel;

class TInsFrm : public QDialog {
    Q_OBJECT
public:
    enum TMode { mList = 0, mEntry = 1, mReturn = 2 };

    explicit TInsFrm(TDatFrm& dm, QWidget* parent = nullptr);

    // Loads the list and shows the window modally.
    int Open();
    // What Open does before showing.
    void Load();

    // --- handlers ------------------------------------------------------------------
    void SpeedButton1Click(); // options menu at the pointer
    void SpeedButton2Click(); // close, or back to the list
    void SpeedButton3Click(); // spreadsheet
    void SpeedButton6Click(); // print the register, or save the page
    void MenuItem7Click();    // new guarantee
    void MenuItem1Click();    // edit (= DBGrid1DblClick)
    void MenuItem3Click();    // delete
    void MenuItem5Click();    // send or take back
    void MenuItem6Click();    // return to the contract party
    // Captions and enabled state of the options for the current row.
    void UpdateOptions();

    TMode Mode() const { return m_mode; }
    qint64 RecordId() const { return m_id; }
    qint64 CurrentId() const;
    void Locate(qint64 id);

    QTabWidget* PageControl1() const { return m_pages; }
    QTableWidget* DBGrid1() const { return m_grid; }
    QLineEdit* Edit1() const { return m_billNo; }
    QLineEdit* Edit2() const { return m_party; }
    QLineEdit* Edit3() const { return m_amount; }
    QLineEdit* Edit4() const { return m_withNo; }
    TDateField* Date1() const { return m_date; }
    TDateField* Date2() const { return m_from; }
    TDateField* Date3() const { return m_until; }
    TDateField* Date4() const { return m_withDate; }
    QGroupBox* RadioGroup1() const { return m_kindGroup; }
    QGroupBox* RadioGroup2() const { return m_actionGroup; }
    QRadioButton* KindButton(int kind) const { return m_kinds.value(kind); }
    QRadioButton* ActionButton(int action) const { return m_actions.value(action); }
    QLabel* ReturnDetails() const { return m_returnDetails; }
    QLabel* HeaderLabel() const { return m_header; }
    QLabel* IdLabel() const { return m_idLabel; }
    QToolButton* SpeedButton1() const { return m_button1; }
    QToolButton* SpeedButton2() const { return m_button2; }
    QToolButton* SpeedButton3() const { return m_button3; }
    QToolButton* SpeedButton6() const { return m_button6; }
    QMenu* WPop() const { return m_pop; }
    QAction* MenuItem(int n) const;

private:
    void SetMode(TMode mode);
    void Reopen(qint64 locate);
    void SetId(qint64 id);
    void SaveEntry();
    void SaveReturn();
    // The state of the current row (-1 without one).
    int CurrentState() const;
    QString CurrentBillNo() const;

    TDatFrm& m_dm;
    TMode m_mode = mList;
    qint64 m_id = -1;
    qint64 m_activity = 0;
    bool m_editOpening = false; // the guarantee edited was carried in as an opening balance
    TPanel* m_panel1;
    QLabel* m_header;
    QTabWidget* m_pages;
    QTableWidget* m_grid;
    QLineEdit* m_billNo;
    QLineEdit* m_party;
    QLineEdit* m_amount;
    QLineEdit* m_withNo;
    TDateField* m_date;
    TDateField* m_from;
    TDateField* m_until;
    TDateField* m_withDate;
    QGroupBox* m_kindGroup;
    QGroupBox* m_actionGroup;
    QList<QRadioButton*> m_kinds;
    QList<QRadioButton*> m_actions;
    QLabel* m_returnDetails;
    QLabel* m_idLabel;
    QToolButton* m_button1;
    QToolButton* m_button2;
    QToolButton* m_button3;
    QToolButton* m_button6;
    QMenu* m_pop;
    QAction* m_item1;
    QAction* m_item3;
    QAction* m_item5;
    QAction* m_item6;
    QAction* m_item7;
};
