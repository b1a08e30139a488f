#pragma once

#include "ledger/findlines.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDatFrm;
class TDateField;

// The search window (Ctrl+F in the main window): the conditions above, the
// lines found in a grid below. Enter or a double click on a line opens it
// for editing as the main window's grid does; the list prints or goes into
// a spreadsheet.
class TFndFrm : public QDialog {
    Q_OBJECT
public:
    explicit TFndFrm(TDatFrm& dm, QWidget* parent = nullptr);

    // Opens a found line for editing; the main window sets it. The list is
    // searched again afterwards (the line may have changed or gone).
    std::function<void(const TFoundLine&)> OnEdit;

    // "ค้นหา": reads the conditions and lists the lines; false (with the
    // error shown and the focus on the field) when a condition is wrong.
    bool SpeedButton1Click();
    void SpeedButton2Click(); // print the list
    void SpeedButton3Click(); // save the list as a spreadsheet
    // Opens the line the grid is on.
    void EditCurrent();

    // The conditions as typed; empty text, or what is wrong with the field
    // given the focus.
    QString ReadCriteria(TFindCriteria& criteria, QWidget** wrong = nullptr) const;
    // The conditions in words, for the printed list and the sheet.
    QString ConditionsText(const TFindCriteria& criteria) const;
    const QList<TFoundLine>& Results() const { return m_rows; }

    QLineEdit* BillEdit() const { return m_bill; }
    QCheckBox* ExactBox() const { return m_exact; }
    QLineEdit* TextEdit() const { return m_text; }
    QLineEdit* AmountFrom() const { return m_amountFrom; }
    QLineEdit* AmountTo() const { return m_amountTo; }
    QCheckBox* DatesBox() const { return m_useDates; }
    TDateField* DateFrom() const { return m_dateFrom; }
    TDateField* DateTo() const { return m_dateTo; }
    QComboBox* MainList() const { return m_main; }
    QComboBox* SubList() const { return m_sub; }
    QComboBox* KindList() const { return m_kind; }
    QComboBox* BankList() const { return m_bank; }
    QTableWidget* Grid() const { return m_grid; }
    QLabel* CountLabel() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillSubs();
    void ShowRows();

    TDatFrm& m_dm;
    TFindCriteria m_last;
    QList<TFoundLine> m_rows;
    QLineEdit* m_bill = nullptr;
    QCheckBox* m_exact = nullptr;
    QLineEdit* m_text = nullptr;
    QLineEdit* m_amountFrom = nullptr;
    QLineEdit* m_amountTo = nullptr;
    QCheckBox* m_useDates = nullptr;
    TDateField* m_dateFrom = nullptr;
    TDateField* m_dateTo = nullptr;
    QComboBox* m_main = nullptr;
    QComboBox* m_sub = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_bank = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_sheet = nullptr;
};

// Messages of the window.
extern const QString FindAmountWrong;
extern const QString FindDateWrong;
extern const QString FindNothingFound;
