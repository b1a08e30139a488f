#pragma once

#include "gui/registers/registerframe.h"

class QLabel;
class QLineEdit;
class TDataUtil;

// The bank-account register "บัญชีเงินฝากธนาคาร": the unit's accounts with
// their current balances; the edit page sets an account's number, name and
// opening balance (the balance brought forward on the first day of the
// fiscal year). The current balance follows from the opening balance and the
// account's movements and is never typed.
class TBanFrm : public TRegisterFrame {
    Q_OBJECT
public:
    TBanFrm(TDataUtil& db, int openYear, QWidget* parent = nullptr);

    // Loads the list and shows the window modally.
    int Open();
    // What Open does before showing.
    void Load();

    QLineEdit* Edit1() const { return m_number; }
    QLineEdit* Edit2() const { return m_name; }
    QLineEdit* Edit3() const { return m_opening; }
    QLabel* Label(int n) const;

protected:
    void FillGrid() override;
    void StartAdd() override;
    void StartEdit(qint64 id) override;
    bool SaveRecord(qint64& id) override;
    QString DeleteQuestion(qint64 id) override;
    void DeleteRecord(qint64 id) override;
    QWidget* FirstField() const override;

private:
    bool Refuse(QWidget* field, const QString& message);
    void ShowCurrentBalance(qint64 id);

    TDataUtil& m_db;
    int m_year;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_opening;
    QList<QLabel*> m_labels;
};
