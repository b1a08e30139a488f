#pragma once

#include "gui/entry/entryframe.h"

#include <QHash>

class QComboBox;
class TDateField;
class QLabel;
class QLineEdit;
class QToolButton;

// The form "บันทึกรับดอกเบี้ยเงินฝากธนาคาร": interest a bank credits to one of
// the unit's accounts, as income of the activity.
class TDebFrm : public TEntryFrame {
    Q_OBJECT
public:
    explicit TDebFrm(const TEntryContext& context, QWidget* parent = nullptr);

    // --- handlers ------------------------------------------------------------------
    // The chosen account's balance, then the description rule.
    void ComboBox1Change();
    // The description rule; runs when the document number changes.
    void Edit1Change();
    // Opens the bank-account register, then refills the account list.
    void SpeedButton3Click();

    QLineEdit* Edit1() const { return m_billNo; }
    QLineEdit* Edit2() const { return m_amount; }
    QLineEdit* Edit3() const { return m_script; }
    TDateField* Date1() const { return m_date; }
    QComboBox* ComboBox1() const { return m_bank; }
    QToolButton* SpeedButton3() const { return m_addBank; }
    QLabel* Label(int n) const;

protected:
    bool LoadEntry() override;
    QString SaveQuestion() const override;
    bool CheckEntry() override;
    qint64 BookEntry() override;

private:
    QComboBox* m_bank;
    QToolButton* m_addBank;
    QLineEdit* m_billNo;
    TDateField* m_date;
    QLineEdit* m_amount;
    QLineEdit* m_script;
    QHash<int, QLabel*> m_labels;
};
