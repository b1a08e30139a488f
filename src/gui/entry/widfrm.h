#pragma once

#include "gui/entry/entryframe.h"

#include <QHash>

class QComboBox;
class TDateField;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

// The form "ฝาก/ถอนเงินฝากธนาคาร": an activity's cash taken to one of the
// unit's bank accounts, or drawn from it back into cash.
class TWidFrm : public TEntryFrame {
    Q_OBJECT
public:
    explicit TWidFrm(const TEntryContext& context, QWidget* parent = nullptr);

    // --- handlers ------------------------------------------------------------------
    // The balance of the chosen account.
    void ComboBox1Change();
    // The description rule; runs when the document number changes and when a
    // direction is clicked.
    void Edit1Change();
    // Opens the bank-account register, then refills the account list.
    void SpeedButton3Click();

    // 0 deposit, 1 withdrawal.
    int Direction() const;

    QLineEdit* Edit1() const { return m_billNo; }
    QLineEdit* Edit2() const { return m_amount; }
    QLineEdit* Edit3() const { return m_script; }
    TDateField* Date1() const { return m_date; }
    QComboBox* ComboBox1() const { return m_bank; }
    QRadioButton* RadioButton1() const { return m_deposit; }
    QRadioButton* RadioButton2() const { return m_withdrawal; }
    QToolButton* SpeedButton3() const { return m_addBank; }
    QLabel* Label(int n) const;

protected:
    bool LoadEntry() override;
    QString SaveQuestion() const override;
    bool CheckEntry() override;
    qint64 BookEntry() override;

private:
    QLineEdit* m_billNo;
    TDateField* m_date;
    QLineEdit* m_amount;
    QRadioButton* m_deposit;
    QRadioButton* m_withdrawal;
    QComboBox* m_bank;
    QToolButton* m_addBank;
    QLineEdit* m_script;
    QHash<int, QLabel*> m_labels;
};
