#pragma once

// The date field of every form: the user reads and types the day, month and
// Buddhist-era year (15/10/2556, also 15102556 or 15/10/56) and can pick the
// day from a Thai calendar (the button, Alt+Down or F4). The form stores the
// 8-character date text (DateText()).

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

class TDateField : public QWidget {
    Q_OBJECT
public:
    explicit TDateField(QWidget* parent = nullptr);

    // The typed date; invalid when the text is no date.
    QDate date() const;
    void setDate(const QDate& date);
    // "YYYYMMDD" (Buddhist era), empty when the text is no date.
    QString DateText() const;
    bool HasDate() const { return date().isValid(); }

    // What ResetInputs puts back (today unless set).
    void SetDefaultDate(const QDate& date) { m_default = date; }
    QDate DefaultDate() const { return m_default.isValid() ? m_default : QDate::currentDate(); }
    void Reset() { setDate(DefaultDate()); }

    QLineEdit* Edit() const { return m_edit; }
    QToolButton* CalendarButton() const { return m_button; }
    // The pop-up and its month view (created on first use).
    void ShowCalendar();
    QFrame* CalendarPopup() const { return m_popup; }
    QCalendarWidget* Calendar() const { return m_calendar; }
    QLabel* CalendarCaption() const { return m_caption; }

Q_SIGNALS:
    // The field holds a new valid date (set, typed or picked).
    void dateChanged(const QDate& date);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void Typed();
    void Finished();
    void Announce(const QDate& d);
    void BuildPopup();
    void ShowMonth(int year, int month);

    QLineEdit* m_edit;
    QToolButton* m_button;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QLabel* m_caption = nullptr;
    QDate m_default;
    QDate m_last;
};

// Every date field of the window starts, and resets to, a day of the open
// fiscal year: today when the year holds it, else the year's last day (its
// first day before it begins). A year of 0 leaves the fields alone.
void StartDatesInYear(QWidget* window, int fiscalYear);
