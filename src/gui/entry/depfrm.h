#pragma once

#include "gui/entry/entryframe.h"

#include <QHash>

class QComboBox;
class TDateField;
class QLabel;
class QLineEdit;
class QRadioButton;

// The source or target list of the parent-agency forms: "เงินสด   [0]", then
// each bank account by account number as "number : name   [record number]";
// the record number rides as item data (0 cash).
void FillParentAccountList(TDataUtil& db, QComboBox* list);
qint64 ParentAccountOf(const QComboBox* list);
void SelectParentAccount(QComboBox* list, qint64 account);

// The form "บันทึกส่งฝากต้นสังกัด": money, a cheque or a document handed to the
// parent agency for safekeeping, from cash or a bank account.
class TDepFrm : public TEntryFrame {
    Q_OBJECT
public:
    explicit TDepFrm(const TEntryContext& context, QWidget* parent = nullptr);

    // --- handlers ------------------------------------------------------------------
    // The description rule; runs when the number, the date or the kind changes.
    void Edit1Change();
    // The balance and cheque number are for a bank account only.
    void ComboBox1Change();

    // What is handed over: 0 cash, 1 cheque, 2 document.
    int Kind() const;

    QLineEdit* Edit1() const { return m_billNo; }
    QLineEdit* Edit2() const { return m_amount; }
    QLineEdit* Edit3() const { return m_script; }
    QLineEdit* Edit4() const { return m_cheque; }
    TDateField* Date1() const { return m_date; }
    QComboBox* ComboBox1() const { return m_source; }
    QRadioButton* RadioButton(int n) const { return m_kinds.value(n - 1); }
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
    QLineEdit* m_cheque;
    QComboBox* m_source;
    QList<QRadioButton*> m_kinds;
    QLineEdit* m_script;
    QHash<int, QLabel*> m_labels;
};
