/*
 * Builds the reports' date dialog: two pickers, each beside a label that ThaiDateText keeps in
 * step with its date, with the second pair hidden in single-day mode. "ตกลง" runs CheckDate on the
 * first picker and then on the second only while it is visible, accepting only when each check
 * passes. AskDates wraps construction, exec and copying the two pickers' dates back to the caller.
 */
#include "gui/reports/datefrm.h"

#include "common/accelerators.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "gui/formconventions.h"
#include "gui/messages.h"

#include "gui/datefield.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A date that is not valid, such as a default-constructed QDate, makes the picker open on today
// instead.
TDateField* MakePicker(const QString& name, const QDate& date, QWidget* parent) {
    auto* e = new TDateField(parent);
    e->setObjectName(name);
    e->setDate(date.isValid() ? date : QDate::currentDate());
    return e;
}

} // namespace

TDteFrm::TDteFrm(bool rangeMode, const QDate& from, const QDate& to, QWidget* parent,
                 int fiscalYear)
    : QDialog(parent), m_year(fiscalYear) {
    setObjectName(QStringLiteral("DteFrm"));
    setWindowTitle(QStringLiteral("เลือกวันที่"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_panel = new TPanel(0, QStringLiteral("กำหนดวันที่ .-"), this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(m_panel);
    m_label1 = new QLabel(m_panel);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label2 = new QLabel(m_panel);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_date1 = MakePicker(QStringLiteral("Date1"), from, m_panel);
    m_date2 = MakePicker(QStringLiteral("Date2"), to, m_panel);
    m_shown1 = new QLabel(m_panel);
    m_shown2 = new QLabel(m_panel);
    grid->addWidget(m_label1, 0, 0);
    grid->addWidget(m_date1, 0, 1);
    grid->addWidget(m_shown1, 0, 2);
    grid->addWidget(m_label2, 1, 0);
    grid->addWidget(m_date2, 1, 1);
    grid->addWidget(m_shown2, 1, 2);
    grid->setColumnStretch(2, 1);
    outer->addWidget(m_panel, 1);

    // The connections keep each text label in step with later changes; the two direct calls after
    // them fill the labels once, because MakePicker set the dates before any connection existed.
    const auto show = [](QLabel* label, const QDate& d) { label->setText(ThaiDateText(false, d)); };
    connect(m_date1, &TDateField::dateChanged, this,
            [this, show](const QDate& d) { show(m_shown1, d); });
    connect(m_date2, &TDateField::dateChanged, this,
            [this, show](const QDate& d) { show(m_shown2, d); });
    show(m_shown1, m_date1->date());
    show(m_shown2, m_date2->date());

    // In single mode the second picker stays in the layout but hidden, so DateTo still returns its
    // starting date, and SpeedButton1Click skips checking it.
    if (rangeMode) {
        m_label1->setText(QStringLiteral("ตั้งแต่วันที่"));
        m_label2->setText(QStringLiteral("ถึงวันที่"));
    } else {
        m_label1->setText(QStringLiteral("สำหรับวันที่"));
        m_label2->setText(QStringLiteral("ระบุวันที่ข้อมูลที่ต้องการ"));
        m_date2->hide();
        m_shown2->hide();
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addStretch();
    m_ok = new QPushButton(WithAccelerator(QStringLiteral("ตกลง"), QLatin1Char('O')), this);
    m_ok->setObjectName(QStringLiteral("SpeedButton1"));
    SetGlyph(0, m_ok);
    m_cancel = new QPushButton(WithAccelerator(QStringLiteral("ยกเลิก"), QLatin1Char('C')), this);
    m_cancel->setObjectName(QStringLiteral("SpeedButton2"));
    SetGlyph(30, m_cancel);
    // With autoDefault off, neither button becomes the dialog's default just by taking focus.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TDteFrm::SpeedButton1Click);
    connect(m_cancel, &QPushButton::clicked, this, &TDteFrm::SpeedButton2Click);
    InstallEnterAdvance(this);
    resize(460, 170);
    ShowRounded(this);
}

QDate TDteFrm::DateFrom() const {
    return m_date1->date();
}
QDate TDteFrm::DateTo() const {
    return m_date2->date();
}

// The missing-date test comes first, so text that holds no date never reaches the fiscal-year
// test; with m_year at 0 only that first test applies. On failure the field gets the focus back
// with its whole text selected, so the user can type over it at once.
bool TDteFrm::CheckDate(TDateField* field) {
    QString message;
    if (!field->HasDate())
        message = BadDateMessage;
    else if (m_year > 0 && !DateInFiscalYear(field->date(), m_year))
        message = DateOutsideYearMessage(m_year);
    if (message.isEmpty()) return true;
    Msg::Error(message, this);
    field->setFocus();
    field->Edit()->selectAll();
    return false;
}

void TDteFrm::SpeedButton1Click() {
    if (!CheckDate(m_date1)) return;
    // isVisibleTo is false only when the picker is hidden, which in this dialog means single mode.
    if (m_date2->isVisibleTo(this) && !CheckDate(m_date2)) return;
    accept();
}
void TDteFrm::SpeedButton2Click() {
    reject();
}

// The dialog lives on the stack for the one exec; in single mode `to` still receives the hidden
// picker's date, which is the `to` passed in, or today when that was not valid.
bool AskDates(bool rangeMode, QDate& from, QDate& to, QWidget* parent, int fiscalYear) {
    TDteFrm f(rangeMode, from, to, parent, fiscalYear);
    if (f.exec() != QDialog::Accepted) return false;
    from = f.DateFrom();
    to = f.DateTo();
    return true;
}
