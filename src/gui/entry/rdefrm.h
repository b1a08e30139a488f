#pragma once

#include "gui/entry/entryframe.h"

#include <QHash>

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QToolButton;
class TDateField;

// The form "บันทึกส่งใช้เงินยืม": an advance of the activity repaid in cash or
// cleared with expense documents, in part or in full. The upper grid lists
// the activity's advances, the lower one the clearings of the chosen advance.
// An advance can be found by name in any activity, and one that has lost its
// payment line can be deleted (double-click).
class TRDeFrm : public TEntryFrame {
    Q_OBJECT
public:
    explicit TRDeFrm(const TEntryContext& context, QWidget* parent = nullptr);

    // The name asked for by the debtor search (empty: cancelled). Tests
    // replace it; by default an input box asks.
    using TNameAsker = std::function<QString(QWidget* parent)>;
    static TNameAsker& AskName();
    // Prints the repayment list of an advance, when the program has it.
    using TRepaymentPrinter = std::function<void(qint64 debtor, QWidget* parent)>;
    static TRepaymentPrinter& PrintRepayments();

    // --- handlers ------------------------------------------------------------------
    void Edit1Change();       // the description rule
    void DebSrcDataChange();  // another advance chosen: its clearings, its balance proposed
    void DBGrid1DblClick();   // delete the chosen advance (asks first)
    void SpeedButton3Click(); // find an advance by name
    void SpeedButton4Click(); // print the repayment list

    // The chosen advance, 0 when none; choosing one as the user would.
    qint64 ChosenDebtor() const;
    void ChooseDebtor(int row);
    // The activity shown (moved by the search).
    qint64 CurrentMain() const { return m_main; }
    qint64 CurrentSub() const { return m_sub; }

    QLineEdit* Edit1() const { return m_billNo; }
    QLineEdit* Edit2() const { return m_amount; }
    QLineEdit* Edit3() const { return m_script; }
    TDateField* Date1() const { return m_date; }
    QRadioButton* RadioButton1() const { return m_cash; }
    QRadioButton* RadioButton2() const { return m_document; }
    QTableWidget* DBGrid1() const { return m_debtors; }
    QTableWidget* DBGrid2() const { return m_clearings; }
    QToolButton* SpeedButton3() const { return m_search; }
    QToolButton* SpeedButton4() const { return m_print; }
    QLabel* Label(int n) const;

protected:
    bool LoadEntry() override;
    QString SaveQuestion() const override;
    bool CheckEntry() override;
    qint64 BookEntry() override;

private:
    void OpenDebtors(qint64 choose);
    void ShowActivity();
    int Kind() const;

    QTableWidget* m_debtors;
    QTableWidget* m_clearings;
    QLineEdit* m_billNo;
    TDateField* m_date;
    QLineEdit* m_amount;
    QRadioButton* m_cash;
    QRadioButton* m_document;
    QLineEdit* m_script;
    QToolButton* m_search;
    QToolButton* m_print;
    QHash<int, QLabel*> m_labels;
    qint64 m_main = 0, m_sub = 0;
    qint64 m_ownDebtor = 0; // the advance of the clearing being edited
    bool m_filling = false;
};
