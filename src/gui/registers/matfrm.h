#pragma once

#include "gui/registers/registerframe.h"

class QLabel;
class QLineEdit;
class TDataUtil;

// The category list, in two modes: expense categories (mode 1, "หมวดรายจ่าย")
// and kinds of state revenue (any other mode, "รายได้แผ่นดิน"). The edit
// page names a category; its balance is shown but follows from what is
// charged to it.
class TMatFrm : public TRegisterFrame {
    Q_OBJECT
public:
    explicit TMatFrm(TDataUtil& db, QWidget* parent = nullptr);

    // Loads the list of the mode and shows the window modally.
    int Open(int mode);
    // What Open does before showing.
    void Load(int mode);
    int Mode() const { return m_mode; }

    QLineEdit* Edit1() const { return m_nameEdit; }
    QLineEdit* Edit2() const { return m_balance; }
    QLabel* Label1() const { return m_label1; }

protected:
    void FillGrid() override;
    void StartAdd() override;
    void StartEdit(qint64 id) override;
    bool SaveRecord(qint64& id) override;
    QString DeleteQuestion(qint64 id) override;
    void DeleteRecord(qint64 id) override;
    QWidget* FirstField() const override;

private:
    void ApplyMode(int mode);
    QString NameOf(qint64 id);

    TDataUtil& m_db;
    int m_mode = 1;
    QLineEdit* m_nameEdit;
    QLineEdit* m_balance;
    QLabel* m_label1;
};
