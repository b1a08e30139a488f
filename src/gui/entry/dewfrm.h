#pragma once

#include "common/money.h"
#include "gui/entry/entryframe.h"

#include <QHash>

class QComboBox;
class TDateField;
class QLabel;
class QLineEdit;
class QTableWidget;

// The form "บันทึกถอนคืนการส่งฝากต้นสังกัด": part or all of a deposit held by
// the parent agency taken back into cash or a bank account. The user ticks
// the deposit in the grid; a saved withdrawal stays with its deposit.
class TDewFrm : public TEntryFrame {
    Q_OBJECT
public:
    explicit TDewFrm(const TEntryContext& context, QWidget* parent = nullptr);

    // --- handlers ------------------------------------------------------------------
    void Edit1Change();
    // The cheque number is for a bank account only.
    void ComboBox1Change();
    // Row r ticked: a deposit with something left is chosen alone and its
    // remaining amount proposed; one with nothing left is refused.
    void WGridCheckboxToggled(int row);

    int TickedRow() const;
    // Ticks row r as the user would.
    void Tick(int row);

    QLineEdit* Edit1() const { return m_billNo; }
    QLineEdit* Edit2() const { return m_amount; }
    QLineEdit* Edit3() const { return m_script; }
    QLineEdit* Edit4() const { return m_cheque; }
    TDateField* Date1() const { return m_date; }
    QComboBox* ComboBox1() const { return m_target; }
    QTableWidget* WGrid() const { return m_grid; }
    QLabel* Label(int n) const;

protected:
    bool LoadEntry() override;
    QString SaveQuestion() const override;
    bool CheckEntry() override;
    qint64 BookEntry() override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void FillGrid(qint64 onlyDeposit);
    qint64 TickedDeposit() const;
    Money RemainingOf(int row) const;
    void FitGrid();

    QLineEdit* m_billNo;
    TDateField* m_date;
    QLineEdit* m_amount;
    QComboBox* m_target;
    QLineEdit* m_cheque;
    QLineEdit* m_script;
    QTableWidget* m_grid;
    QHash<int, QLabel*> m_labels;
    qint64 m_linkedDeposit = -1;
    Money m_ownAmount; // what the saved withdrawal took
    bool m_ticking = false;
};
