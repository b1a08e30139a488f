#pragma once

#include "gui/registers/registerframe.h"

class QLabel;
class QLineEdit;
class TDataUtil;
class TPanel;

// The activity register "บัญชีรายการชื่อกิจกรรม": the main activities, or the
// sub-activities of one main activity. The edit page names an activity; its
// cash, bank and parent-agency balances are shown but follow from the ledger.
class TRegFrm : public TRegisterFrame {
    Q_OBJECT
public:
    explicit TRegFrm(TDataUtil& db, QWidget* parent = nullptr);

    // Loads the register and shows it modally: marker -1 lists the main
    // activities (positioned on `main`); any other marker lists the
    // sub-activities of `main`, positioned on the marker.
    int OpenEntry(qint64 main, qint64 marker);
    // What OpenEntry does before showing.
    void Load(qint64 main, qint64 marker);
    bool SubRegister() const { return m_marker != -1; }

    TPanel* Panel1() const { return m_panel1; }
    QLabel* Label2() const { return m_label2; }
    QLabel* Label3() const { return m_label3; }
    QLineEdit* Edit1() const { return m_name; }
    QLineEdit* Edit2() const { return m_cash; }
    QLineEdit* Edit3() const { return m_bank; }
    QLineEdit* Edit4() const { return m_goven; }

protected:
    void FillGrid() override;
    void StartAdd() override;
    void StartEdit(qint64 id) override;
    bool SaveRecord(qint64& id) override;
    QString DeleteQuestion(qint64 id) override;
    void DeleteRecord(qint64 id) override;
    QWidget* FirstField() const override;

private:
    int Level() const;

    TDataUtil& m_db;
    qint64 m_main = 0;
    qint64 m_marker = -1;
    TPanel* m_panel1;
    QLabel* m_label2;
    QLabel* m_label3;
    QLineEdit* m_name;
    QLineEdit* m_cash;
    QLineEdit* m_bank;
    QLineEdit* m_goven;
};
