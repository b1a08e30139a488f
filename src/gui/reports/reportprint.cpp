/*
 * Runs a report from the desktop window. StartReport proposes dates, asks for them through
 * AskDates and hands over to PrintReport. PrintReport checks availability, asks the daily report's
 * choices or report 12's officer, then composes into a TPrintControl while a TReportProgressWindow
 * shows progress. Both kinds of composition error close the progress window and show their
 * message. The progress window is created by Start, its bar is capped at MaxSteps positions, and
 * it is deleted by Finish or the destructor.
 */
#include "gui/reports/reportprint.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "data/config.h"
#include "data/datamodule.h"
#include "gui/askchoice.h"
#include "gui/messages.h"
#include "gui/progressfrm.h"
#include "gui/reports/datefrm.h"
#include "print/printcontrol.h"

#include <QApplication>
#include <QInputDialog>
#include <QScreen>

#include <algorithm>

// ---------------------------------------------------------------------------
// The progress window

TReportProgressWindow::TReportProgressWindow(QWidget* parent) : m_parent(parent) {}

// Finish returns at once when no window exists, so the destructor may follow an explicit Finish.
TReportProgressWindow::~TReportProgressWindow() {
    Finish();
}

void TReportProgressWindow::Start(const QString& caption, int maximum) {
    // One TProFrm is reused across repeated Starts; Finish deletes it, so the next Start builds a
    // fresh one.
    if (!m_window) m_window = new TProFrm(m_parent);
    // Report composition cannot be stopped half-way: the cancel button
    // stays without an action.
    m_window->OnCancel = nullptr;
    // A negative maximum counts as 0 rows. The bar's own range is capped at MaxSteps, while m_rows
    // keeps the real count used for scaling in Step.
    m_rows = std::max(0, maximum);
    m_position = 0;
    m_window->SetMax(std::min(m_rows, MaxSteps));
    m_window->SetCaption(caption);
    // Centres the window over the parent's top-level window, or over the primary screen's
    // available area when there is no parent.
    if (m_parent) {
        m_window->move(m_parent->window()->geometry().center() - m_window->rect().center());
    } else if (QScreen* s = QApplication::primaryScreen()) {
        m_window->move(s->availableGeometry().center() - m_window->rect().center());
    }
    m_window->show();
    m_window->raise();
    // Lets the window paint before composition keeps the event loop busy.
    QApplication::processEvents();
}

void TReportProgressWindow::Step() {
    if (!m_window) return;
    // The position stops at m_rows, so extra Step calls cannot push the bar past its end.
    if (m_position < m_rows) ++m_position;
    // Example: with 2000 rows the target is position*500/2000, so the bar moves one step every 4
    // rows. The 64-bit product keeps position*500 from overflowing int for large row counts.
    const int target =
        m_rows <= MaxSteps ? m_position : int(qint64(m_position) * MaxSteps / m_rows);
    // Catches the bar up one StepIt at a time until it reaches the target.
    while (m_window->Position() < target)
        m_window->StepIt();
}

void TReportProgressWindow::Finish() {
    if (!m_window) return;
    m_window->hide();
    delete m_window;
    m_window = nullptr;
}

// ---------------------------------------------------------------------------
// Starting reports

namespace {

// Asks only the choices that are still -1, each through a two-way AskChoice whose index is stored.
// Cancelling either question abandons the report. The same index variable serves both questions.
bool AskDailyChoices(TReportParams& p, QWidget* parent) {
    int index = -1;
    if (p.DailyScope < 0) {
        if (!AskChoice(QStringLiteral("เลือกรูปแบบข้อมูล"),
                       QStringLiteral("เฉพาะกิจกรรม/กิจกรรมย่อยที่มีเงิน"),
                       QStringLiteral("ทุกกิจกรรม/กิจกรรมย่อย"), index, parent))
            return false;
        p.DailyScope = index;
    }
    if (p.DailyZeros < 0) {
        if (!AskChoice(QStringLiteral("กรณีจำนวนเงินเป็น 0 (ศูนย์)"), QStringLiteral("ให้พิมพ์ 0.00"),
                       QStringLiteral("ให้พิมพ์เป็นช่องว่าง"), index, parent))
            return false;
        p.DailyZeros = index;
    }
    return true;
}

// Report 12 names the finance officer: the stored name is proposed and
// kept when the box is cancelled; a changed name is stored for next time.
void AskFinanceOfficer(TDatFrm& dm, TReportParams& p, QWidget* parent) {
    // The officer's name is kept in the data module's configuration under section System, item
    // Money.
    const QString section = QStringLiteral("System"), item = QStringLiteral("Money");
    const QString stored = dm.Config().ReadString(section, item, QString()).trimmed();
    QInputDialog box(parent);
    box.setWindowTitle(QStringLiteral("เจ้าหน้าที่การเงิน"));
    box.setLabelText(QStringLiteral("ใส่ชื่อเจ้าหน้าที่การเงิน"));
    box.setTextValue(stored);
    box.setOkButtonText(QStringLiteral("ตกลง"));
    box.setCancelButtonText(QStringLiteral("ยกเลิก"));
    // A cancelled box keeps the stored name, so nothing is written in that case.
    const QString name = box.exec() == QDialog::Accepted ? box.textValue().trimmed() : stored;
    p.FinanceOfficer = name;
    // Writes only when the name changed, so an unchanged or cancelled name leaves the
    // configuration as it was.
    if (name != stored) dm.Config().WriteString(section, item, name);
}

} // namespace

bool PrintReport(TDatFrm& dm, TReportParams params, QWidget* parent) {
    if (!ReportAvailable(params)) {
        Msg::Error(QStringLiteral("รายงานนี้ยังไม่เปิดให้ใช้งาน"), parent);
        return false;
    }
    // Report 7's choices, and report 12's officer when the caller has not set one, are asked
    // before any progress window opens.
    if (params.Kind == TReportKind::Numbered && params.ReportNo == 7 &&
        !AskDailyChoices(params, parent))
        return false;
    if (params.Kind == TReportKind::Numbered && params.ReportNo == 12 &&
        params.FinanceOfficer.isEmpty())
        AskFinanceOfficer(dm, params, parent);

    // pc lives outside the block, so EndDoc runs only after the progress window has been
    // destroyed.
    TPrintControl pc;
    {
        TReportProgressWindow progress(parent);
        // The environment reports through the local progress window, which lives only as long as
        // this block.
        const TReportEnv env = TReportEnv::FromDataModule(dm, &progress);
        try {
            ComposeReport(env, params, pc);
        } catch (const OrvError& e) {
            // The progress window is removed before the error box is shown.
            progress.Finish();
            Msg::Error(e.message(), parent);
            return false;
        } catch (const std::exception& e) {
            progress.Finish();
            Msg::Error(QString::fromLocal8Bit(e.what()), parent);
            return false;
        }
    }
    pc.EndDoc();
    return true;
}

void ProposeReportDates(TReportParams& params, const QDate& today, int fiscalYear) {
    // The proposal lies in the open year: today inside it, else its nearer end.
    const QDate day = fiscalYear > 0 ? DefaultDateInYear(fiscalYear, today) : today;
    // A report of one day gets that day; one over a period (a register, the
    // cash book) the year's first day to it.
    if (ReportDatesAsked(params) != TReportDates::Range) {
        params.DateFrom = params.DateTo = day;
        return;
    }
    // The fiscal year starts on 1 October. Example: day 15 Mar 2024 gives 1 Oct 2023 to 15 Mar
    // 2024; day 20 Nov 2024 gives 1 Oct 2024 to 20 Nov 2024.
    params.DateFrom = QDate(day.month() < 10 ? day.year() - 1 : day.year(), 10, 1);
    params.DateTo = day;
}

bool StartReport(TDatFrm& dm, TReportParams params, QWidget* parent, const QDate& today) {
    // The open year limits the proposal to that year; a value of 0 or less leaves today's date as
    // it is.
    const int year = dm.OpenYearNumber();
    ProposeReportDates(params, today, year);
    switch (ReportDatesAsked(params)) {
    case TReportDates::None:
        break;
    case TReportDates::Single:
        if (!AskDates(false, params.DateFrom, params.DateTo, parent, year)) return false;
        // The single-date dialog edits DateFrom only; DateTo is copied so the report covers
        // exactly one day.
        params.DateTo = params.DateFrom;
        break;
    case TReportDates::Range:
        if (!AskDates(true, params.DateFrom, params.DateTo, parent, year)) return false;
        break;
    }
    return PrintReport(dm, params, parent);
}
