#pragma once

#include "gui/entry/entryframe.h"

class QComboBox;
class TDateField;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

// The receipt form "บันทึกการรับโอน": money an activity receives, into cash,
// a bank account or the parent-agency deposit.
class TRecFrm : public TEntryFrame {
    Q_OBJECT
public:
    explicit TRecFrm(const TEntryContext& context, QWidget* parent = nullptr);

    // --- handlers ------------------------------------------------------------------
    // The kind rule: enabling, the account's balance and the description;
    // runs when a kind is clicked and when the document number or date changes.
    void RadioButton1Click();
    void ComboBox1Change();
    // Opens the bank-account register, then refills the account list.
    void SpeedButton3Click();

    // The kind chosen (0 cash, 1 bank account, 2 parent-agency deposit).
    int Kind() const;

    QLineEdit* Edit1() const { return m_billNo; }
    QLineEdit* Edit2() const { return m_amount; }
    QLineEdit* Edit3() const { return m_script; }
    QLineEdit* Edit4() const { return m_cheque; }
    TDateField* Date1() const { return m_date; }
    QComboBox* ComboBox1() const { return m_bank; }
    QRadioButton* RadioButton(int n) const { return m_kinds.value(n - 1); }
    QToolButton* SpeedButton3() const { return m_addBank; }
    QLabel* Label(int n) const;

protected:
    bool LoadEntry() override;
    QString SaveQuestion() const override;
    bool CheckEntry() override;
    qint64 BookEntry() override;

private:
    void ApplyKind(bool describe);

    QLineEdit* m_billNo;
    TDateField* m_date;
    QLineEdit* m_amount;
    QList<QRadioButton*> m_kinds;
    QComboBox* m_bank;
    QToolButton* m_addBank;
    QLineEdit* m_cheque;
    QLineEdit* m_script;
    QHash<int, QLabel*> m_labels;
};
