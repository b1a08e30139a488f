#pragma once

#include <QDate>
#include <QDialog>

class TDateField;
class QLabel;
class QPushButton;
class TPanel;

// The date dialog of the reports: a range (from, to) or a single day.
// "ตกลง" refuses a text that is no date or a date outside the fiscal year
// (an error box, the focus on the field), else copies the dates back; "ยกเลิก" or closing leaves
// them.
class TDteFrm : public QDialog {
    Q_OBJECT
public:
    // A fiscal year above 0 limits the dates to that year.
    TDteFrm(bool rangeMode, const QDate& from, const QDate& to, QWidget* parent = nullptr,
            int fiscalYear = 0);

    QDate DateFrom() const;
    QDate DateTo() const;
    TDateField* Date1() const { return m_date1; }
    TDateField* Date2() const { return m_date2; }
    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    // The long Thai date (Buddhist era) shown under each picker.
    QLabel* Shown1() const { return m_shown1; }
    QLabel* Shown2() const { return m_shown2; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    bool CheckDate(TDateField* field);

    int m_year = 0;
    TPanel* m_panel;
    TDateField* m_date1;
    TDateField* m_date2;
    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_shown1;
    QLabel* m_shown2;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// Asks for a range (rangeMode) or a single day. True with the chosen dates
// copied into from and to; false, with both unchanged, when cancelled. In
// single mode only `from` is asked; `to` is left for the caller to set.
bool AskDates(bool rangeMode, QDate& from, QDate& to, QWidget* parent = nullptr,
              int fiscalYear = 0);
