#pragma once

#include "gui/entry/entryframe.h"

#include <QHash>

class QComboBox;
class TDateField;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

// The refund form "รับคืนเงินจ่ายไม่หมด": the part of an expense payment
// that was not spent comes back in cash. The user ticks the payment in the
// grid; its category and a description are taken from it.
class TRPyFrm : public TEntryFrame {
    Q_OBJECT
public:
    explicit TRPyFrm(const TEntryContext& context, QWidget* parent = nullptr);

    // --- handlers ------------------------------------------------------------------
    // Row r ticked (or unticked): at most one row stays ticked; a ticked
    // payment chooses its category and writes the description.
    void NGridCheckboxToggled(int row);
    // Opens the expense-category list, then refills the category list.
    void SpeedButton3Click();

    // The ticked row, -1 when none.
    int TickedRow() const;
    // Ticks row r as the user would.
    void Tick(int row);

    QLineEdit* Edit1() const { return m_billNo; }
    QLineEdit* Edit2() const { return m_amount; }
    QLineEdit* Edit3() const { return m_script; }
    TDateField* Date1() const { return m_date; }
    QComboBox* ComboBox1() const { return m_category; }
    QTableWidget* NGrid() const { return m_grid; }
    QToolButton* SpeedButton3() const { return m_addCategory; }
    QLabel* Label(int n) const;

protected:
    bool LoadEntry() override;
    QString SaveQuestion() const override;
    bool CheckEntry() override;
    qint64 BookEntry() override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void AddGridRow(qint64 line, const QDate& date, const QString& billNo, const QString& script,
                    const QString& category, const QString& amount, bool ticked);
    void PickPayment(int row);
    void FitGrid();

    QLineEdit* m_billNo;
    TDateField* m_date;
    QLineEdit* m_amount;
    QLineEdit* m_script;
    QComboBox* m_category;
    QToolButton* m_addCategory;
    QTableWidget* m_grid;
    QHash<int, QLabel*> m_labels;
    bool m_ticking = false;
};
