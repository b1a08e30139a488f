#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class TPanel;

// The date dialog of the reports: a range (from, to) or a single day.
// "ตกลง" copies the pickers' dates back; "ยกเลิก" or closing leaves them.
class TDteFrm : public QDialog {
    Q_OBJECT
public:
    TDteFrm(bool rangeMode, const QDate& from, const QDate& to, QWidget* parent = nullptr);

    QDate DateFrom() const;
    QDate DateTo() const;
    QDateEdit* Date1() const { return m_date1; }
    QDateEdit* Date2() const { return m_date2; }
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
    TPanel* m_panel;
    QDateEdit* m_date1;
    QDateEdit* m_date2;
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
bool AskDates(bool rangeMode, QDate& from, QDate& to, QWidget* parent = nullptr);
