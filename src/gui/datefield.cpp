/*
 * TDateField pairs a line edit for typed Buddhist-era dates with a calendar pop-up that is built
 * on first use. The text is parsed on every call by ParseTypedDate, so date() always follows the
 * current text, and setDate writes a date back through TypedDateText. Every change report goes
 * through Announce, which emits dateChanged only for a valid date different from the last one
 * announced, so typing, finishing and picking the same day emit once. StartDatesInYear moves all
 * date fields of a window to a default day in a fiscal year.
 */
#include "gui/datefield.h"

#include "common/fiscaldates.h"
#include "common/thai.h"
#include "gui/formconventions.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TDateField::TDateField(QWidget* parent) : QWidget(parent) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("DateText"));
    // Digits and the usual separators; at most "dd/mm/yyyy".
    m_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9/.\\- ]{0,10}")), m_edit));
    m_edit->setMaxLength(10);
    m_edit->setPlaceholderText(QStringLiteral("วว/ดด/ปปปป"));
    m_edit->setToolTip(
        QStringLiteral("พิมพ์วันที่ พ.ศ. เช่น 15/10/2556 หรือ 15102556 (Alt+ลูกศรลง เปิดปฏิทิน)"));
    // Wide enough for "00/00/00000" in the edit's font plus 12 pixels of room.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) +
                            12);
    // The filter sees F4 and Alt+Down before the edit handles them.
    m_edit->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("CalendarButton"));
    // The button takes no focus, so clicking it leaves the keyboard focus in the edit.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(true);
    m_button->setToolTip(QStringLiteral("เลือกวันที่จากปฏิทิน"));
    SetGlyph(7, m_button);
    h->addWidget(m_edit, 1);
    h->addWidget(m_button);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_edit, &QLineEdit::textEdited, this, &TDateField::Typed);
    connect(m_edit, &QLineEdit::editingFinished, this, &TDateField::Finished);
    connect(m_button, &QToolButton::clicked, this, &TDateField::ShowCalendar);
    // Starting from the default date also sets m_last, so a later setDate to the same day emits
    // nothing.
    setDate(DefaultDate());
}

QDate TDateField::date() const {
    return ParseTypedDate(m_edit->text());
}

void TDateField::setDate(const QDate& d) {
    m_edit->setText(TypedDateText(d));
    Announce(d);
}

QString TDateField::DateText() const {
    const QDate d = date();
    return d.isValid() ? DateToText(d) : QString();
}

void TDateField::Announce(const QDate& d) {
    // Invalid dates and repeats of m_last are dropped here; this is the one place dateChanged is
    // emitted.
    if (!d.isValid() || d == m_last) return;
    m_last = d;
    Q_EMIT dateChanged(d);
}

void TDateField::Typed() {
    // A text counts once it is a whole date ("15/10/2556", "15102556").
    const QString t = m_edit->text().trimmed();
    // Whole means at least 8 characters ("15102556"), or two slashes with a year part of 2 or of 4
    // or more characters: "1/1/56" counts, "1/1/255" waits for the fourth digit, and "1/1/5" waits
    // too.
    const bool whole = t.size() >= 8 || (t.count(QLatin1Char('/')) == 2 &&
                                         t.section(QLatin1Char('/'), 2).size() >= 2 &&
                                         t.section(QLatin1Char('/'), 2).size() != 3);
    // Only announced: the text is not rewritten while the user is still typing.
    if (whole) Announce(date());
}

void TDateField::Finished() {
    const QDate d = date();
    if (!d.isValid()) return; // left as typed: the form refuses it on save
    // A valid text is rewritten into the field's normal form, so "15102556" shows the same as a
    // picked date.
    m_edit->setText(TypedDateText(d));
    Announce(d);
}

bool TDateField::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_edit && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_F4 ||
            (ke->key() == Qt::Key_Down && (ke->modifiers() & Qt::AltModifier))) {
            ShowCalendar();
            // Returning true keeps the edit from also acting on the key.
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

void TDateField::BuildPopup() {
    // A Qt::Popup frame closes by itself on a click outside it; parenting it to the field deletes
    // it with the field.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("CalendarPopup"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(m_popup);
    v->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    auto* prev = new QToolButton(m_popup);
    prev->setObjectName(QStringLiteral("PrevMonth"));
    prev->setArrowType(Qt::LeftArrow);
    prev->setToolTip(QStringLiteral("เดือนก่อน (Page Up)"));
    auto* next = new QToolButton(m_popup);
    next->setObjectName(QStringLiteral("NextMonth"));
    next->setArrowType(Qt::RightArrow);
    next->setToolTip(QStringLiteral("เดือนถัดไป (Page Down)"));
    for (QToolButton* b : {prev, next}) {
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    m_caption = new QLabel(m_popup);
    m_caption->setObjectName(QStringLiteral("MonthCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    bar->addWidget(prev);
    bar->addWidget(m_caption, 1);
    bar->addWidget(next);
    v->addLayout(bar);

    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    m_calendar->setLocale(QLocale(QLocale::Thai, QLocale::Thailand));
    // The calendar's own navigation bar is hidden; the arrow buttons and m_caption replace it so
    // the month can be shown with its Buddhist-era year.
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    v->addWidget(m_calendar);

    connect(prev, &QToolButton::clicked, m_calendar, &QCalendarWidget::showPreviousMonth);
    connect(next, &QToolButton::clicked, m_calendar, &QCalendarWidget::showNextMonth);
    // Keeps the caption in step with every page change, including those the calendar makes from
    // the keyboard.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &TDateField::ShowMonth);
    // A click, Enter or a double click takes the day.
    const auto pick = [this](const QDate& d) {
        setDate(d);
        m_popup->hide();
        m_edit->setFocus();
    };
    // clicked covers a mouse click and activated covers Enter or a double click; both take the day
    // through pick.
    connect(m_calendar, &QCalendarWidget::clicked, this, pick);
    connect(m_calendar, &QCalendarWidget::activated, this, pick);
}

void TDateField::ShowMonth(int year, int month) {
    // The page year is Gregorian; adding 543 gives the Buddhist-era year, e.g. 2013 becomes 2556.
    m_caption->setText(MonthName(month, false) + QStringLiteral(" ") + QString::number(year + 543));
}

void TDateField::ShowCalendar() {
    if (!m_popup) BuildPopup();
    // An invalid text opens the calendar on the default date instead.
    const QDate d = date().isValid() ? date() : DefaultDate();
    m_calendar->setSelectedDate(d);
    m_calendar->setCurrentPage(d.year(), d.month());
    // Set directly because setCurrentPage need not report a page that is already shown.
    ShowMonth(d.year(), d.month());
    // Sized first so the height and width used for placing below are final.
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        // When the pop-up would run past the screen's bottom it is placed above the field instead,
        // ending at the field's top edge.
        if (at.y() + m_popup->height() > avail.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        // Shifted left when needed so its right edge stays on the screen.
        at.setX(std::min(at.x(), avail.right() - m_popup->width()));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus();
}

void StartDatesInYear(QWidget* window, int fiscalYear) {
    // A null window or a year of 0 or less changes no field.
    if (!window || fiscalYear <= 0) return;
    const QDate day = DefaultDateInYear(fiscalYear);
    for (TDateField* f : window->findChildren<TDateField*>()) {
        f->SetDefaultDate(day);
        // Reset applies the new default at once and announces it through setDate.
        f->Reset();
    }
}
