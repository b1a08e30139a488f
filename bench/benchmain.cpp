// orv_bench: how fast the program does its daily work, measured against the
// least work the embedded database engine itself must do for the same
// result, in the same run (so that the ratios hold on a busy machine).
//
// Every case runs its two sides alternately, a warm-up of each first, and
// reports the medians. The baselines use the same driver, the same engine
// and the same database, with prepared statements run in one transaction
// (prepared in it: the driver ties a statement to its first transaction),
// and do only the unavoidable work of the case.
//
//   orv_bench [--quick] [--lines N] [--cashbook-lines N] [--reps N]
//             [--heavy-reps N] [--cases 1,2,...] [--async-writes]
//             [--dir FOLDER] [--keep]

#include "synthyear.h"

#include "common/errors.h"
#include "common/money.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/schema.h"
#include "entry/receipt.h"
#include "export/bookexports.h"
#include "gui/entry/entryforms.h"
#include "gui/formconventions.h"
#include "gui/ledgermodel.h"
#include "gui/logfrm.h"
#include "gui/mainfrm.h"
#include "gui/print/printwindows.h"
#include "gui/qttranslation.h"
#include "gui/registers/registerforms.h"
#include "gui/reports/exportmenus.h"
#include "gui/reports/reportmenus.h"
#include "gui/year/yearforms.h"
#include "ledger/findlines.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledger/maintenance.h"
#include "print/printcontrol.h"
#include "print/printdevice.h"
#include "reports/cashbookwalk.h"
#include "reports/report.h"
#include "year/closing.h"
#include "year/opening.h"
#include "year/yearfiles.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// --- output and timing --------------------------------------------------------------

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

// Writes one line and flushes at once, so that a parent process reading this output, or a person
// watching a long run, sees each line when it is said and not when the buffer fills.
void Say(const QString& line) {
    out() << line << "\n";
    out().flush();
}

// Wall time of one call of f in milliseconds, on the steady clock, so a change of the system time
// during the call cannot bend the figure. An exception from f passes straight through and no time
// is returned.
double Ms(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Takes the samples by value, so sorting leaves the caller's vector in run order, the order Runs
// prints. An odd count gives the middle value and an even count the mean of the two middle ones:
// {4, 1, 3} gives 3, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5. No samples give 0, which Report
// then prints as a ratio of 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Fixed-point text with the given number of decimals: 3.14159 gives "3.14", or "3.1" with one
// decimal.
QString Num(double v, int decimals = 2) {
    return QString::number(v, 'f', decimals);
}

// The single runs in the order they were taken, one decimal each and separated by spaces. They are
// printed beside a median so that one stray slow round can be seen.
QString Runs(const std::vector<double>& v) {
    QStringList s;
    for (double x : v)
        s << Num(x, 1);
    return s.join(u' ');
}

// The timings of one case in milliseconds: ours holds the program's own runs and base the
// baseline's. Alternate fills both with the same count.
struct TSample {
    std::vector<double> ours, base;
};

// Runs the two sides alternately (which goes first changes every round),
// after one untimed run of each.
TSample Alternate(int reps, const std::function<double()>& ours,
                  const std::function<double()>& base) {
    TSample s;
    // The untimed first run of each side takes the cold start out of the samples: first prepares,
    // cold caches and the first page reads. Their results are dropped.
    ours();
    base();
    for (int i = 0; i < reps; ++i) {
        // Even rounds put the baseline first and odd rounds ours, so with reps 3 the order is
        // base-ours, ours-base, base-ours. Neither side always benefits from, or pays for, the
        // other's run just before it.
        if (i % 2 == 0) {
            s.base.push_back(base());
            s.ours.push_back(ours());
        } else {
            s.ours.push_back(ours());
            s.base.push_back(base());
        }
    }
    return s;
}

// One line of the final summary: the two medians, the goal text and the peak memory in MB. The
// peak stays -1 unless something sets it, and a negative peak is left off the printed line.
struct TSummary {
    QString name;
    double ours = 0, base = 0;
    QString goal;
    double peakMb = -1; // peak resident memory while the case ran
};
// Summary lines in the order the cases reported them; TBench::Run prints them at the end. A case
// run in a child process replaces the peak of the line it just added through back().
std::vector<TSummary> g_summary;
// Free-form lines printed after the summary, for figures that are not an ours/baseline pair.
QStringList g_extraSummary;

// Declared ahead of their definitions because Report, just below, uses both.
qint64 StatusKb(const char* field);
void ResetPeak();

// Also takes the process's peak memory since the previous case (a case run
// in a process of its own replaces it with that process's peak).
void Report(const QString& name, const TSample& s, const QString& goal,
            const QString& baseLabel = QStringLiteral("baseline")) {
    // Prints the medians and the single runs, then the ratio ours / baseline: 12 ms against 8 ms
    // prints 1.50. A zero baseline median prints 0 instead of dividing by it.
    const double o = Median(s.ours), b = Median(s.base);
    Say(QStringLiteral("    ours      median %1 ms   (%2)").arg(Num(o), Runs(s.ours)));
    // leftJustified(8) pads the label to eight characters, so "baseline" and "relative" line their
    // medians up with the "ours" line above.
    Say(QStringLiteral("    %1  median %2 ms   (%3)")
            .arg(baseLabel.leftJustified(8), Num(b), Runs(s.base)));
    Say(QStringLiteral("    ratio %1   goal %2").arg(Num(b > 0 ? o / b : 0), goal));
    // VmHWM comes in kB and is divided by 1024 for MB. If /proc cannot be read, StatusKb gives -1,
    // the peak becomes negative and the summary leaves it out.
    g_summary.push_back({name, o, b, goal, double(StatusKb("VmHWM")) / 1024});
    // Resetting after the peak is taken makes the next case's VmHWM start from the memory in use
    // now, not from the highest point of any earlier case.
    ResetPeak();
}

// --- memory -------------------------------------------------------------------------

// A field of /proc/self/status in kB (VmHWM: peak resident size, VmRSS: now).
qint64 StatusKb(const char* field) {
    // Only Linux provides this file. Elsewhere the open fails and the caller gets -1.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // The colon is part of the key, so only the whole field name matches and not a longer name
    // that begins with it.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts a new peak: the kernel sets the peak resident size to the current one.
void ResetPeak() {
    // If the file is missing or cannot be opened for writing, nothing happens and no error is
    // raised. The peak then keeps counting from the start of the process.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// --- the paper the cash book is composed for --------------------------------------------

// A4 at 300 dots per inch without hardware margins, as the command line's
// report output uses: the figures do not depend on the printers of the machine.
class TA4Paper : public TPrintDevice {
public:
    // Every composition made with this device sees the same thing: a printer that exists, only A4,
    // 300 dots per inch both ways, and a printable area that covers the whole sheet.
    bool hasPrinter() const override { return true; }
    QStringList paperNames() const override { return {QStringLiteral("A4")}; }
    QString currentPaperName() const override { return QStringLiteral("A4"); }
    bool readGeometry(const QString&, TPrinterOrientation o, const QString&,
                      TDeviceGeometry& g) override {
        // Both landscape turns swap the sheet's sides. 2480 × 3508 dots is 210 × 297 mm at 300
        // dots per inch.
        const bool landscape =
            o == TPrinterOrientation::Landscape || o == TPrinterOrientation::ReverseLandscape;
        g.xDpi = g.yDpi = 300;
        g.paper = landscape ? QSize(3508, 2480) : QSize(2480, 3508);
        g.printable = QRect(QPoint(0, 0), g.paper);
        return true;
    }
    // Pages are only composed into memory here: no print job is ever opened, and any request for a
    // print range is declined.
    std::unique_ptr<TPrintSink> openJob(const QString&) override { return nullptr; }
    bool askPrintRange(QWidget*, int, int, TPrintChoice&) override { return false; }
};

// The kinds of lines the cash book lists on its two sides.
const QString kBookKinds = QStringLiteral("((FLAGS=1) OR (FLAGS=8) OR (FLAGS=13) OR ((FLAGS=6) AND "
                                          "(RESERV1=0)) OR ((FLAGS=11) AND (RESERV2=1)) "
                                          "OR ((FLAGS=12) AND (RESERV2=1)) OR (FLAGS=2) OR "
                                          "(FLAGS=5) OR (FLAGS=14) OR ((FLAGS=11) AND (RESERV2=4)) "
                                          "OR ((FLAGS=12) AND (RESERV2=4)))");

// ==================================================================================
// The cash book, measured in a process of its own so that its peak memory
// means something. Prints "key value" lines for the parent.

int CashBookChild(const QStringList& a) {
    // Arguments, in the order the parent passes them: folder, year number, first and last date as
    // text, and timed rounds (at least 1, even for 0 or text that is not a number). Case 9 adds a
    // report number as the sixth argument.
    const QString folder = a.value(0);
    const int year = a.value(1).toInt();
    const QDate from = TextToDate(a.value(2)), to = TextToDate(a.value(3));
    const int reps = std::max(1, a.value(4).toInt());
    // The cash book unless another report is named.
    const int reportNo = a.size() > 5 ? a.value(5).toInt() : 13;
    try {
        ApplyThaiFont();
        // Opening the year is not timed. hwm_open_kb below is the memory level before any report
        // exists.
        TDatFrm dm(folder);
        dm.OpenYear(year);
        const TReportEnv env = TReportEnv::FromDataModule(dm);
        const TReportParams params = TReportParams::Numbered(reportNo, from, to);
        // Each "key value" line is one field for the parent, which splits the line at its first
        // space. Memory values are in kB, as /proc gives them.
        Say(QStringLiteral("hwm_open_kb %1").arg(StatusKb("VmHWM")));
        Say(QStringLiteral("rss_open_kb %1").arg(StatusKb("VmRSS")));

        // Ours: the report composed into recorded pages.
        std::unique_ptr<TPrintControl> pc;
        std::vector<double> ours;
        auto compose = [&] {
            // The previous pages are freed by reset() before the new control is built. Assigning
            // the new one directly would build it while the old one still lived, and both sets of
            // pages would count in the peak.
            pc.reset();
            pc = std::make_unique<TPrintControl>(std::make_unique<TA4Paper>());
            return Ms([&] { ComposeReport(env, params, *pc); });
        };
        const double first = compose(); // the first one also loads the fonts
        Say(QStringLiteral("first_ms %1").arg(first, 0, 'f', 3));
        // Read right after the first composition and before any baseline picture exists, so this
        // is the peak of composing alone.
        Say(QStringLiteral("hwm_composed_kb %1").arg(StatusKb("VmHWM")));
        // The rows the book reads, alone.
        std::vector<double> walkMs;
        int rows = 0;
        auto walk = [&] {
            // For any report other than 13 the walk is skipped and records 0 ms, so walk_ms is all
            // zeros for case 9.
            if (reportNo != 13) return 0.0;
            return Ms([&] {
                // The Reward setting is read as a number after trimming. Blank or non-numeric text
                // gives 0.
                TCashBookWalk w(dm.Data(), from, to, dm.Settings().Reward.trimmed().toLongLong());
                rows = 0;
                TCashBookRow row;
                // Each block is read receipts first, then payments, and EndBlock closes it before
                // NextBlock moves on. rows counts both sides together.
                while (w.NextBlock()) {
                    if (w.StartReceipts())
                        while (w.NextReceipt(row))
                            ++rows;
                    if (w.StartPayments())
                        while (w.NextPayment(row))
                            ++rows;
                    w.EndBlock();
                }
            });
        };
        // One untimed walk first, to warm the pages the timed walks read.
        walk();

        // Baseline: the same strings at the same positions, drawn with a plain
        // painter onto a picture (Qt's own recording) of each page.
        auto draw = [&] {
            // Draws the pages of the most recent composition, so compose must have run at least
            // once before. pictures lives outside Ms, so freeing the pictures after the timing is
            // not counted.
            const TPageList& pages = pc->Pages();
            std::vector<std::unique_ptr<QPicture>> pictures;
            return Ms([&] {
                // Pages are numbered from 1 to count(), not from 0.
                for (int i = 1; i <= pages.count(); ++i) {
                    const TPageRecording& page = *pages.page(i);
                    auto pic = std::make_unique<QPicture>();
                    pic->setBoundingRect(QRect(QPoint(0, 0), page.size()));
                    // A QPainter on a QPicture records the drawing commands instead of rasterising
                    // them, the same kind of work as the recorded pages of ours.
                    QPainter p(pic.get());
                    for (const TPageRecording::Line& l : page.lines()) {
                        // Rules first, then text runs, so text is drawn over any rule that crosses
                        // it.
                        p.setPen(QPen(l.color, l.width, l.style));
                        p.drawLine(l.line);
                    }
                    for (const TPageRecording::TextRun& t : page.texts()) {
                        p.setFont(t.font);
                        p.setPen(t.color);
                        // A clip is set only for a run that carries one and is switched off right
                        // after, so it never applies to the next run.
                        if (!t.clip.isEmpty()) p.setClipRect(t.clip);
                        // The recording keeps a run's top-left corner, but drawText takes the
                        // baseline point, so the run's ascent is added to y.
                        p.drawText(QPointF(t.topLeft.x(), t.topLeft.y() + t.ascent), t.text);
                        if (!t.clip.isEmpty()) p.setClipping(false);
                    }
                    p.end();
                    pictures.push_back(std::move(pic));
                }
            });
        };
        std::vector<double> base;
        // The baseline's own warm-up. Ours had its warm-up in the first compose above.
        draw();
        // Alternates like Alternate: even rounds draw first, odd rounds compose first. draw always
        // uses the pages composed last, from the previous round or from earlier in this one.
        for (int r = 0; r < reps; ++r) {
            if (r % 2 == 0) {
                base.push_back(draw());
                ours.push_back(compose());
            } else {
                ours.push_back(compose());
                base.push_back(draw());
            }
            // The walk is timed once per round, after both sides.
            walkMs.push_back(walk());
        }
        // Counted on the pages of the last composition.
        const TPageList& pages = pc->Pages();
        qint64 texts = 0, lines = 0;
        for (int i = 1; i <= pages.count(); ++i) {
            texts += qint64(pages.page(i)->texts().size());
            lines += qint64(pages.page(i)->lines().size());
        }
        // Read after all rounds, so this peak includes the baseline's pictures of a whole draw,
        // although they are freed by now.
        Say(QStringLiteral("hwm_final_kb %1").arg(StatusKb("VmHWM")));
        Say(QStringLiteral("pages %1").arg(pages.count()));
        Say(QStringLiteral("rows %1").arg(rows));
        Say(QStringLiteral("texts %1").arg(texts));
        Say(QStringLiteral("lines %1").arg(lines));
        // Three decimals joined by commas with no spaces, because the parent splits each line into
        // key and value at its first space.
        auto list = [](const std::vector<double>& v) {
            QStringList s;
            for (double x : v)
                s << QString::number(x, 'f', 3);
            return s.join(u',');
        };
        Say(QStringLiteral("ours_ms %1").arg(list(ours)));
        Say(QStringLiteral("base_ms %1").arg(list(base)));
        Say(QStringLiteral("walk_ms %1").arg(list(walkMs)));
        // The pages are freed and the connection closed before returning, so the process ends with
        // nothing open on the year.
        pc.reset();
        dm.Data().Disconnect();
    } catch (const OrvError& e) {
        // An OrvError ends the child with an "error" line and exit code 1. The parent treats any
        // non-zero exit as a failure and reports the child's whole output.
        Say(QStringLiteral("error %1").arg(e.message()));
        return 1;
    }
    return 0;
}

// ==================================================================================
// The cash book written as a spreadsheet, in a process of its own (for its
// peak memory), against writing the same cells with libxlsxwriter alone.

// The book's blocks as read by the walk, held for the baseline.
struct TSheetBlock {
    // carriedIn and broughtIn are taken from the walk before the block's rows are read; totals and
    // carriedOut are taken after EndBlock. Both sides' rows are kept whole for the writer.
    bool carriedIn = false;
    Money broughtIn;
    std::vector<TCashBookRow> receipts, payments;
    TCashBookTotals totals;
    Money carriedOut;
};

// Reads the whole range into memory, block by block, with the same Reward setting the cash book
// child passes to its walk.
std::vector<TSheetBlock> ReadBook(TDatFrm& dm, const QDate& from, const QDate& to) {
    std::vector<TSheetBlock> blocks;
    TCashBookWalk w(dm.Data(), from, to, dm.Settings().Reward.trimmed().toLongLong());
    TCashBookRow row;
    while (w.NextBlock()) {
        TSheetBlock b;
        b.carriedIn = w.CarriedIn();
        // Taken before the receipts are read, so it is the receipt total the walk holds at the
        // start of the block.
        b.broughtIn = w.Totals().R;
        if (w.StartReceipts())
            while (w.NextReceipt(row))
                b.receipts.push_back(row);
        if (w.StartPayments())
            while (w.NextPayment(row))
                b.payments.push_back(row);
        w.EndBlock();
        // The totals and the carried-out amount are read only after EndBlock, once both sides are
        // done.
        b.totals = w.Totals();
        b.carriedOut = w.CarriedOut();
        blocks.push_back(std::move(b));
    }
    return blocks;
}

// The same sheet (cells, texts, numbers, formats, merges, widths) straight
// through libxlsxwriter, from rows already in memory.
void WriteBookDirect(const std::vector<TSheetBlock>& blocks, const QString& file,
                     const QString& company, const QDate& from, const QDate& to) {
    // workbook_close at the end writes the file; every call before it only builds the workbook.
    lxw_workbook* wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "CashBook");
    // Each call adds a new format to the workbook. sides is a bit mask of thin borders (1 left, 2
    // right, 4 top, 8 bottom): 15 boxes a cell, 7 leaves the bottom open, 11 the top, and 3 draws
    // only the left and right sides.
    auto fmt = [&](bool bold, bool centre, unsigned sides, bool money) {
        lxw_format* f = workbook_add_format(wb);
        if (bold) format_set_bold(f);
        if (centre) {
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (sides & 1) format_set_left(f, LXW_BORDER_THIN);
        if (sides & 2) format_set_right(f, LXW_BORDER_THIN);
        if (sides & 4) format_set_top(f, LXW_BORDER_THIN);
        if (sides & 8) format_set_bottom(f, LXW_BORDER_THIN);
        if (money) format_set_num_format(f, kSheetMoneyPattern.toUtf8().constData());
        return f;
    };
    // Ten formats are made once and shared by every cell that uses them. They belong to the
    // workbook and go with it when it is closed.
    lxw_format* title = fmt(true, true, 0, false);
    lxw_format* box = fmt(true, true, 15, false);
    lxw_format* upper = fmt(true, true, 7, false);
    lxw_format* lower = fmt(true, true, 11, false);
    lxw_format* side = fmt(false, false, 3, false);
    lxw_format* sideMoney = fmt(false, false, 3, true);
    lxw_format* total = fmt(true, false, 7, false);
    lxw_format* totalMoney = fmt(true, false, 7, true);
    lxw_format* out = fmt(false, false, 11, false);
    lxw_format* outMoney = fmt(false, false, 11, true);
    // An empty text writes a formatted blank cell instead of an empty string, so the cell's
    // borders still show.
    auto text = [&](int r, int c, const QString& t, lxw_format* f) {
        if (t.isEmpty())
            worksheet_write_blank(ws, r, c, f);
        else
            worksheet_write_string(ws, r, c, t.toUtf8().constData(), f);
    };
    // A zero amount is left blank. Other amounts go through their plain text to a double, the type
    // a sheet stores numbers in.
    auto amount = [&](int r, int c, Money m, lxw_format* f) {
        if (m.isZero())
            worksheet_write_blank(ws, r, c, f);
        else
            worksheet_write_number(ws, r, c, m.toPlainString().toDouble(), f);
    };
    // Rows and columns count from 0. The three title rows are each merged across all 14 columns, 0
    // to 13.
    worksheet_merge_range(ws, 0, 0, 0, 13, "สมุดเงินสด", title);
    worksheet_merge_range(ws, 1, 0, 1, 13,
                          (QStringLiteral("ระหว่างวันที่  ") + ThaiDateText(false, from) +
                           QStringLiteral(" ถึง ") + ThaiDateText(false, to))
                              .toUtf8()
                              .constData(),
                          title);
    worksheet_merge_range(ws, 2, 0, 2, 13, company.toUtf8().constData(), title);
    // The two sides of the book: receipts from column 0 and payments from column 7, seven columns
    // each. The header texts are chosen by whether s is 0 or 7.
    for (int s : {0, 7}) {
        worksheet_merge_range(ws, 3, s, 3, s + 1, "เอกสาร", box);
        // The description header spans header rows 3 and 4 of its column. The date and number
        // columns share one merged cell above them in row 3.
        worksheet_merge_range(ws, 3, s + 2, 4, s + 2, "รายการ", box);
        worksheet_write_string(ws, 3, s + 3, s ? "เครดิต" : "เดบิต", upper);
        worksheet_merge_range(ws, 3, s + 4, 3, s + 6, s ? "เดบิต" : "เครดิต", box);
        worksheet_write_string(ws, 4, s, "วันที่", box);
        worksheet_write_string(ws, 4, s + 1, "ที่เอกสาร", box);
        worksheet_write_string(ws, 4, s + 3, "เงินสด", lower);
        worksheet_write_string(ws, 4, s + 4, "เงินงบประมาณ", box);
        worksheet_write_string(ws, 4, s + 5, "รายได้แผ่นดิน", box);
        worksheet_write_string(ws, 4, s + 6, "เงินนอกงบประมาณ", box);
    }
    // Only the description columns, 2 and 9, get a width (40); all others keep the default.
    worksheet_set_column(ws, 2, 2, 40, nullptr);
    worksheet_set_column(ws, 9, 9, 40, nullptr);
    // Data starts at row 5, under the two header rows 3 and 4.
    int n = 5;
    for (const TSheetBlock& b : blocks) {
        // A block that carries an amount in gets one extra row. Every cell is written blank except
        // the receipt side's description and cash cells, which take the label and the amount
        // brought in.
        if (b.carriedIn) {
            for (int c = 0; c < 14; ++c)
                if (c != 2 && c != 3) worksheet_write_blank(ws, n, c, side);
            text(n, 2, QStringLiteral("ยอดยกมา"), side);
            amount(n, 3, b.broughtIn, sideMoney);
            ++n;
        }
        // Receipts and payments of a block run side by side, so the block takes as many lines as
        // its longer side, and the shorter side is padded with bordered blanks. With 3 receipts
        // and 5 payments, the last two lines are blank on the receipt side.
        const size_t lines = std::max(b.receipts.size(), b.payments.size());
        for (size_t i = 0; i < lines; ++i, ++n)
            for (int s : {0, 7}) {
                const std::vector<TCashBookRow>& list = s ? b.payments : b.receipts;
                if (i >= list.size()) {
                    for (int c = s; c < s + 7; ++c)
                        worksheet_write_blank(ws, n, c, side);
                    continue;
                }
                const TCashBookRow& r = list[i];
                // Only the first line of each side shows the date. The lines under it leave the
                // date cell blank.
                text(n, s, i == 0 ? DateTextDisplay(r.DateText) : QString(), side);
                text(n, s + 1, r.BillNo, side);
                text(n, s + 2, r.Script, side);
                amount(n, s + 3, r.Cash, sideMoney);
                // The fifth column of each side is always written blank, in the money format.
                worksheet_write_blank(ws, n, s + 4, sideMoney);
                amount(n, s + 5, r.Revenue, sideMoney);
                amount(n, s + 6, r.OffBudget, sideMoney);
            }
        // After the lines comes a totals row. Receipt totals go in columns 3, 5 and 6, payment
        // totals in 10, 12 and 13, labels in 2 and 9, and bordered blanks in the rest, so all 14
        // cells are written.
        const TCashBookTotals& t = b.totals;
        for (int c : {0, 1, 4, 7, 8, 11})
            worksheet_write_blank(ws, n, c, total);
        text(n, 2, QStringLiteral("รวมเงิน"), total);
        amount(n, 3, t.R, totalMoney);
        amount(n, 5, t.Rrev, totalMoney);
        amount(n, 6, t.Roff, totalMoney);
        text(n, 9, QStringLiteral("รวมเงิน"), total);
        amount(n, 10, t.P, totalMoney);
        amount(n, 12, t.Prev, totalMoney);
        amount(n, 13, t.Poff, totalMoney);
        ++n;
        // Then the carried-out row: only the payment side's description and cash cells (9 and 10)
        // hold anything.
        for (int c = 0; c < 14; ++c)
            if (c != 9 && c != 10) worksheet_write_blank(ws, n, c, out);
        text(n, 9, QStringLiteral("ยอดยกไป"), out);
        amount(n, 10, b.carriedOut, outMoney);
        // So each block takes its lines plus two rows, and one more row when it carries an amount
        // in.
        ++n;
    }
    // A failure to write the file surfaces here as an OrvError, which the child turns into exit
    // code 1.
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw OrvError(QStringLiteral("the baseline could not write ") + file);
}

// Arguments as for CashBookChild, without a report number.
int CashBookSheetChild(const QStringList& a) {
    const QString folder = a.value(0);
    const int year = a.value(1).toInt();
    const QDate from = TextToDate(a.value(2)), to = TextToDate(a.value(3));
    const int reps = std::max(1, a.value(4).toInt());
    try {
        TDatFrm dm(folder);
        dm.OpenYear(year);
        const TReportEnv env = TReportEnv::FromDataModule(dm);
        // Both files go in the year's folder, and every run of a side writes to the same path.
        const QString ours = folder + QStringLiteral("/สมุดเงินสด.xlsx");
        const QString base = folder + QStringLiteral("/baseline.xlsx");
        Say(QStringLiteral("hwm_open_kb %1").arg(StatusKb("VmHWM")));
        int rows = 0;
        // The first export is timed on its own and also serves as ours' warm-up. rows is the row
        // count it returns, and the peak read after it is the peak of one export.
        const double first = Ms([&] { rows = ExportCashBookSheet(env, from, to, ours); });
        Say(QStringLiteral("first_ms %1").arg(first, 0, 'f', 3));
        Say(QStringLiteral("hwm_exported_kb %1").arg(StatusKb("VmHWM")));
        std::vector<TSheetBlock> blocks;
        std::vector<double> read;
        // The first read fills the blocks the baseline writes. read ends with one sample more than
        // the rounds, because each round also reads again at its end.
        read.push_back(Ms([&] { blocks = ReadBook(dm, from, to); }));
        // The third title row for the baseline: company and owner, each trimmed, joined by four
        // spaces.
        const QString company = dm.Settings().Company.trimmed() + QStringLiteral("    ") +
                                dm.Settings().Owner.trimmed();
        auto oursRun = [&] { return Ms([&] { ExportCashBookSheet(env, from, to, ours); }); };
        auto baseRun = [&] {
            return Ms([&] { WriteBookDirect(blocks, base, company, from, to); });
        };
        std::vector<double> o, b;
        // Only the baseline needs a separate warm-up here.
        baseRun();
        for (int r = 0; r < reps; ++r) {
            if (r % 2 == 0) {
                b.push_back(baseRun());
                o.push_back(oursRun());
            } else {
                o.push_back(oursRun());
                b.push_back(baseRun());
            }
            // A fresh reading of the same range replaces the blocks after each round. The baseline
            // always writes from memory, and reading is timed apart from both sides.
            read.push_back(Ms([&] { blocks = ReadBook(dm, from, to); }));
        }
        auto list = [](const std::vector<double>& v) {
            QStringList s;
            for (double x : v)
                s << QString::number(x, 'f', 3);
            return s.join(u',');
        };
        Say(QStringLiteral("rows %1").arg(rows));
        Say(QStringLiteral("blocks %1").arg(blocks.size()));
        // Sizes of the two workbooks from the last round, ours first.
        Say(QStringLiteral("bytes %1 %2").arg(QFileInfo(ours).size()).arg(QFileInfo(base).size()));
        Say(QStringLiteral("ours_ms %1").arg(list(o)));
        Say(QStringLiteral("base_ms %1").arg(list(b)));
        Say(QStringLiteral("read_ms %1").arg(list(read)));
        dm.Data().Disconnect();
    } catch (const OrvError& e) {
        Say(QStringLiteral("error %1").arg(e.message()));
        return 1;
    }
    return 0;
}

// ==================================================================================
// The desktop program started on a year until its main window shows the
// ledger of one activity, in a process of its own (its first start: fonts,
// styles and the engine are loaded here too). "ours" runs the program's own
// start: the main window, the data module, the year opened at the first
// activation, the login (its empty code accepted at once), the activity
// chosen in the two lists; "base" connects and reads the activity's lines
// into a plain model shown in a plain table. Both are timed from the
// application's creation and end with the table painted.

int DesktopChild(const QStringList& a, const std::chrono::steady_clock::time_point& started) {
    // Arguments: folder, year number, main and sub activity keys, then "ours" (anything else runs
    // the baseline), then the database file the baseline connects to.
    const QString folder = a.value(0);
    const int year = a.value(1).toInt();
    const qint64 main = a.value(2).toLongLong(), sub = a.value(3).toLongLong();
    const bool ours = a.value(4) == QLatin1String("ours");
    // Every figure counts from the time main() took before the QApplication was made, so the
    // application's own start is included on both sides.
    auto done = [&](int rows) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        Say(QStringLiteral("ms %1").arg(ms, 0, 'f', 3));
        Say(QStringLiteral("rows %1").arg(rows));
        Say(QStringLiteral("hwm_kb %1").arg(StatusKb("VmHWM")));
    };
    try {
        if (ours) {
            // Everything the program's start sets up falls inside the timing: fonts, print
            // windows, translation, and the registrations of its forms and menus.
            ApplyThaiFont();
            InstallPrintWindows();
            InstallQtTranslation();
            RegisterEntryForms();
            RegisterRegisterForms();
            RegisterReportMenus();
            RegisterExportMenus();
            RegisterYearForms();
            TMainFrm w;
            auto dm = std::make_unique<TDatFrm>(folder);
            // The module is owned by dm here, not by the window, which is why the window is
            // detached from it before the block ends.
            w.SetDataModule(dm.get());
            // An empty OnTerminate handler. The wait below stops on Terminated() as well as on a
            // finished login.
            w.OnTerminate = [] {};
            QTimer login;
            // A zero-interval timer fires on every pass of the event loop and looks for the login
            // form as the active modal widget. The first time it finds one, it stops and presses
            // OK, so the login goes through at once.
            login.setInterval(0);
            QObject::connect(&login, &QTimer::timeout, [&] {
                if (auto* f = qobject_cast<TLogFrm*>(QApplication::activeModalWidget())) {
                    login.stop();
                    f->OkButton()->click();
                }
            });
            login.start();
            w.show();
            // Events are processed, at most 5 ms per call, until the login is done or the window
            // has terminated. After 200,000 turns the child gives up with an error, since the
            // parent waits with no time limit.
            for (int turns = 0; !w.LoggedIn() && !w.Terminated(); ++turns) {
                if (turns > 200000)
                    throw OrvError(QStringLiteral("the main window did not open the year"));
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            // The main window picks the year by itself; the parent wrote this year as the last one
            // used. A different year would time the wrong ledger, so the run stops.
            if (dm->OpenYearNumber() != year)
                throw OrvError(QStringLiteral("the main window opened another year"));
            // Choosing the main activity, and the sub-activity when its key is not 0, fills the
            // grid. processEvents then lets queued work run before the forced paint.
            SelectItemByKey(w.ComboBox1(), main);
            if (sub) SelectItemByKey(w.ComboBox2(), sub);
            QCoreApplication::processEvents();
            // repaint() paints at once instead of scheduling a paint, so the time taken in done()
            // includes the drawn table.
            w.Grid()->viewport()->repaint();
            // The grid's row count is printed, to be compared with the baseline's count.
            done(w.Grid()->model()->rowCount());
            // Detached while both objects still exist; dm is declared after w, so dm is destroyed
            // first when the block ends.
            w.SetDataModule(nullptr);
        } else {
            // The baseline has none of the program's setup: a plain model and table, one
            // connection and one prepared query.
            QStandardItemModel model;
            QTableView view;
            view.resize(1024, 700);
            int rows = 0;
            {
                // A named connection, so the application's default connection is left alone.
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"),
                                                           QStringLiteral("bench-desktop"));
                c.setDatabaseName(a.value(5));
                c.setUserName(QStringLiteral("SYSDBA"));
                c.setPassword(DefaultAdminPassword());
                if (!c.open()) throw OrvError(c.lastError().text());
                QSqlQuery q(c);
                q.setForwardOnly(true);
                // The activity's lines in date order, then record number, with eleven columns.
                if (!q.prepare(QStringLiteral(
                        "SELECT BILLDATE, BILLNO, SCRIPT, RECEIVE, DEBT, MATNAME, MATCH, RESERV4, "
                        "CASH, BANK, GOVEN FROM TB_BUDGET WHERE R1ID=? AND R2ID=? "
                        "ORDER BY BILLDATE, ID")))
                    throw OrvError(q.lastError().text());
                // Both keys are bound as 64-bit integers. A sub key of 0 selects lines stored with
                // R2ID 0.
                q.bindValue(0, QVariant(qlonglong(main)));
                q.bindValue(1, QVariant(qlonglong(sub)));
                if (!q.exec()) throw OrvError(q.lastError().text());
                model.setColumnCount(11);
                while (q.next()) {
                    QList<QStandardItem*> row;
                    // Columns 0 to 2 and 5 are text, with the date shown through DateTextDisplay.
                    // Columns 3, 4 and 6 to 10 are amounts, formatted by FormatAmount.
                    row << new QStandardItem(DateTextDisplay(q.value(0).toString().trimmed()));
                    row << new QStandardItem(q.value(1).toString().trimmed());
                    row << new QStandardItem(q.value(2).toString().trimmed());
                    for (int i : {3, 4})
                        row << new QStandardItem(FormatAmount(Money::fromSqlValue(q.value(i))));
                    row << new QStandardItem(q.value(5).toString().trimmed());
                    for (int i : {6, 7, 8, 9, 10})
                        row << new QStandardItem(FormatAmount(Money::fromSqlValue(q.value(i))));
                    model.appendRow(row);
                    ++rows;
                }
            }
            // The view gets the model only now, after every row is in, so the view does no work
            // for each appended row.
            view.setModel(&model);
            view.show();
            QCoreApplication::processEvents();
            view.viewport()->repaint();
            done(model.rowCount());
            view.setModel(nullptr);
            QSqlDatabase::removeDatabase(QStringLiteral("bench-desktop"));
        }
    } catch (const OrvError& e) {
        Say(QStringLiteral("error %1").arg(e.message()));
        return 1;
    }
    return 0;
}

// ==================================================================================

struct TOptions {
    // --quick replaces several of these defaults at once; the usage text gives the same defaults.
    int lines = 50000;
    int cashbookLines = 20000;
    int reps = 7;      // light cases
    int heavyReps = 3; // whole-year cases
    // All cases 1 to 13 by default. Run runs the chosen ones in its own fixed order, not in the
    // order given.
    QSet<int> cases = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // When set, MakeYear leaves forced writes off after the build. By default it switches them
    // back on.
    bool asyncWrites = false;
    QString dir;
    bool keep = false;
};

const char* kUsage =
    "usage: orv_bench [--quick] [--lines N] [--cashbook-lines N] [--reps N] [--heavy-reps N]\n"
    "                 [--cases 1,2,...] [--async-writes] [--dir FOLDER] [--keep]\n"
    "  --quick            a year of 10,000 lines, a cash book of 4,000 lines, 3 rounds\n"
    "  --lines N          lines of the year (default 50,000); its two measured activities\n"
    "                     hold 2 % and 20 % of them, the scaling case also uses N/5\n"
    "  --cashbook-lines N rows of the cash book and lines of the payment register (default "
    "20,000)\n"
    "  --reps N           timed rounds of the single-operation cases (default 7)\n"
    "  --heavy-reps N     timed rounds of the whole-year cases (default 3)\n"
    "  --cases LIST       which cases to run (default all: 1..13)\n"
    "  --async-writes     switch forced writes off, as the test suite does\n"
    "                     (default: on, as in the program's own databases)\n"
    "  --dir FOLDER       where the temporary data folders go; --keep leaves them\n";

// Options are read left to right, so a later option overrides an earlier one: "--quick --reps 9"
// runs 9 rounds, while "--reps 9 --quick" runs 3. An unknown word, a bad or non-positive number,
// or a year under 2,000 lines makes the whole parse fail.
bool Parse(const QStringList& args, TOptions& o) {
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        auto intArg = [&](int& into) {
            bool ok = false;
            // ++i takes the option's value, and the loop then steps past it. Commas are removed
            // first, so "50,000" reads as 50000. A missing value is an empty string, which fails
            // toInt.
            into = args.value(++i).remove(u',').toInt(&ok);
            return ok && into > 0;
        };
        if (a == QLatin1String("--quick")) {
            o.lines = 10000;
            o.cashbookLines = 4000;
            o.reps = 3;
            o.heavyReps = 3;
        } else if (a == QLatin1String("--lines")) {
            if (!intArg(o.lines)) return false;
        } else if (a == QLatin1String("--cashbook-lines")) {
            if (!intArg(o.cashbookLines)) return false;
        } else if (a == QLatin1String("--reps")) {
            if (!intArg(o.reps)) return false;
        } else if (a == QLatin1String("--heavy-reps")) {
            if (!intArg(o.heavyReps)) return false;
        } else if (a == QLatin1String("--cases")) {
            // A list replaces the default set instead of adding to it. Empty entries, as in
            // "1,,3", are skipped.
            o.cases.clear();
            for (const QString& c : args.value(++i).split(u',', Qt::SkipEmptyParts)) {
                const int n = c.toInt();
                if (n < 1 || n > 12) return false;
                o.cases.insert(n);
            }
        } else if (a == QLatin1String("--async-writes")) {
            o.asyncWrites = true;
        } else if (a == QLatin1String("--dir")) {
            o.dir = args.value(++i);
            if (o.dir.isEmpty()) return false;
        } else if (a == QLatin1String("--keep")) {
            o.keep = true;
        } else {
            return false;
        }
    }
    return o.lines >= 2000;
}

// --- helpers on the open year --------------------------------------------------------

QVariant Id(qint64 id) {
    // Keys are bound as qlonglong, so the driver gets 64-bit integers.
    return QVariant(qlonglong(id));
}

// Statements prepared here are forward-only. Any error message includes the statement's text, so a
// failing baseline shows what it ran.
QSqlQuery Prepared(TDataUtil& db, const QString& statement) {
    QSqlQuery q = db.NewQuery();
    q.setForwardOnly(true);
    if (!q.prepare(statement))
        throw OrvError(q.lastError().text() + QStringLiteral(" in ") + statement);
    return q;
}

// Values bind by position from 0, in the order the '?' marks appear in the statement.
void Exec(QSqlQuery& q, const QVariantList& params = {}) {
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) throw OrvError(q.lastError().text() + QStringLiteral(" in ") + q.lastQuery());
}

// For statements run once, with no preparing or binding.
void Run(TDataUtil& db, const QString& statement) {
    QSqlQuery q = db.NewQuery();
    if (!q.exec(statement))
        throw OrvError(q.lastError().text() + QStringLiteral(" in ") + statement);
}

// The first column of the first row, as a 64-bit integer. A failed statement and an empty result
// are both errors.
qint64 Scalar(TDataUtil& db, const QString& statement) {
    QSqlQuery q = db.NewQuery();
    q.setForwardOnly(true);
    if (!q.exec(statement) || !q.next())
        throw OrvError(q.lastError().text() + QStringLiteral(" in ") + statement);
    return q.value(0).toLongLong();
}

Money M(const QSqlQuery& q, int i) {
    return Money::fromSqlValue(q.value(i));
}
int I(const QSqlQuery& q, int i) {
    return q.value(i).isNull() ? 0 : q.value(i).toInt();
}
qint64 L(const QSqlQuery& q, int i) {
    return q.value(i).isNull() ? 0 : q.value(i).toLongLong();
}

// The effect columns of a ledger line, in the order the selects below give them.
TLineEffect Effect(const QSqlQuery& q, int first) {
    // Reads eight consecutive columns starting at first, in kEffectColumns order. A select that
    // lists n columns before them passes n: 4 after ID, CASH, BANK, GOVEN.
    TLineEffect e;
    e.Flags = I(q, first);
    e.Reserv1 = I(q, first + 1);
    e.Reserv2 = I(q, first + 2);
    e.FlagX = I(q, first + 3);
    e.Receive = M(q, first + 4);
    e.Debt = M(q, first + 5);
    e.Match = M(q, first + 6);
    e.Reserv4 = M(q, first + 7);
    return e;
}

// Appended after each select's own leading columns, in the order Effect reads them.
const QString kEffectColumns =
    QStringLiteral("FLAGS, RESERV1, RESERV2, FLAGX, RECEIVE, DEBT, MATCH, RESERV4");

using TActivityPurses = QHash<QPair<qint64, qint64>, TPurses>; // (main, sub) -> purses

// The ledger lines whose stored running purses differ from one pass over
// all lines in date order: the baselines' check of the ledger, in the
// caller's transaction. `finals` gets each activity's final purses.
int StaleLines(TDataUtil& db, TActivityPurses* finals = nullptr) {
    // One query over the whole year, with all activities mixed, in date and record-number order.
    // The hash keeps one running set of purses per (main, sub) pair, starting at zero at the
    // pair's first line.
    QSqlQuery sel =
        Prepared(db, QStringLiteral("SELECT ID, R1ID, R2ID, CASH, BANK, GOVEN, ") + kEffectColumns +
                         QStringLiteral(" FROM TB_BUDGET ORDER BY BILLDATE, ID"));
    TActivityPurses purses;
    int stale = 0;
    Exec(sel);
    while (sel.next()) {
        const TLineEffect e = Effect(sel, 6);
        TPurses& p = purses[qMakePair(L(sel, 1), L(sel, 2))];
        const TPurses stored{M(sel, 3), M(sel, 4), M(sel, 5)};
        // An opening line is not checked. Its stored purses become the running purses of its
        // activity.
        if (e.Flags == bfOpening) {
            p = stored;
            continue;
        }
        // Every other line moves the purses by ApplyLineRule, and counts once as stale unless all
        // three stored purses equal the result.
        ApplyLineRule(p, e);
        if (!(p == stored)) ++stale;
    }
    // Handed out only when asked for: CheckCase needs the final purses for the activity totals,
    // while ClosingCase uses only the count.
    if (finals) *finals = std::move(purses);
    return stale;
}

// The bank receipt both baselines of cases 1 and 2 insert: its ledger line
// and its passbook row.
const QString kInsertReceipt =
    QStringLiteral("INSERT INTO TB_BUDGET (R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RECEIVE, DEBT, "
                   "MCODE, MATCH, CASH, BANK, GOVEN, "
                   "RESERV1, RESERV2, RESERV3, RESERV4, FLAGS, MATNAME, FLAGX) VALUES "
                   "(?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 1, 0, 0, ?, 1, ' ', 0) RETURNING ID");
// The row insert takes nine values: account, activity pair, number, date, text, amount, the ledger
// line's ID in RESERV, and the cheque number. BALANCE starts at 0 and is written later. The line
// insert above takes seven, the amount twice (RECEIVE and RESERV4), with its purses at 0.
const QString kInsertReceiptRow = QStringLiteral(
    "INSERT INTO TB_DEPOSIT (BKID, R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RECEIVE, PAY, BALANCE, "
    "RESERV, CHECKNO, "
    "USECHECK, PAYCHECK) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 1, 0) RETURNING ID");

// The change history keeps every ledger line and passbook row a booking
// inserts or deletes, in the booking's transaction: part of the work of a
// save or delete, so every baseline writes one history row per such row,
// its values as JSON text it builds from what it holds (no reading back).
struct THistoryRows {
    // The insert is prepared once per object, in the caller's transaction, and reused for every
    // row.
    explicit THistoryRows(TDataUtil& db)
        : ins(Prepared(db, QStringLiteral("INSERT INTO TB_HISTORY (XWHEN, OSUSER, SESSIONID, "
                                          "OPCODE, OPNAME, TABNAME, RECID, LINEID, R1ID, R2ID, "
                                          "KIND, OLDVALUES, NEWVALUES) VALUES (?, ?, ?, ?, ?, ?, "
                                          "?, ?, ?, ?, ?, ?, ?)"))) {}
    // A delete stores the values in OLDVALUES and a single space in NEWVALUES; an insert does the
    // reverse. Each row gets the current local time to the second, and the user and session from
    // HistoryUser and HistorySession.
    void Row(const char* table, qint64 id, qint64 line, qint64 m, qint64 s, int kind,
             const QString& values) {
        Exec(ins, {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                   HistoryUser(), HistorySession(), QStringLiteral("receipt"),
                   QStringLiteral("บันทึกการรับโอน"), QString::fromLatin1(table), Id(id), Id(line),
                   Id(m), Id(s), kind, kind == hkDelete ? values : QStringLiteral(" "),
                   kind == hkDelete ? QStringLiteral(" ") : values});
    }
    QSqlQuery ins;
};

// A receipt's ledger line and passbook row as the history keeps them.
QString LineJson(qint64 m, qint64 s, const QString& billNo, const QString& date,
                 const QString& script, Money amount, qint64 row) {
    // The arg chain fills the lowest mark first: m takes %1 and s takes %2. The four texts fill %3
    // to %6 in one call, so %6 lands in both RECEIVE and RESERV4. row takes %7, in RESERV2. The
    // amount has two decimals.
    return QStringLiteral("{\"R1ID\":%1,\"R2ID\":%2,\"BILLNO\":\"%3\",\"BILLDATE\":\"%4\","
                          "\"SCRIPT\":\"%5\",\"RECEIVE\":\"%6\",\"DEBT\":\"0.00\",\"MCODE\":0,"
                          "\"MATCH\":0,\"RESERV1\":1,\"RESERV2\":%7,\"RESERV3\":0,"
                          "\"RESERV4\":\"%6\",\"FLAGS\":1,\"MATNAME\":\"\",\"FLAGX\":0}")
        .arg(m)
        .arg(s)
        .arg(billNo, date, script, amount.toFixedString(2))
        .arg(row);
}
QString RowJson(qint64 account, qint64 m, qint64 s, const QString& billNo, const QString& date,
                const QString& script, Money amount, qint64 line) {
    // Filled the same way, with %8 the ledger line's ID in RESERV. PAY and the cheque number are
    // fixed text.
    return QStringLiteral("{\"BKID\":%1,\"R1ID\":%2,\"R2ID\":%3,\"BILLNO\":\"%4\","
                          "\"BILLDATE\":\"%5\",\"SCRIPT\":\"%6\",\"RECEIVE\":\"%7\","
                          "\"PAY\":\"0.00\",\"RESERV\":%8,\"CHECKNO\":\"1234567\","
                          "\"USECHECK\":1,\"PAYCHECK\":0}")
        .arg(account)
        .arg(m)
        .arg(s)
        .arg(billNo, date, script, amount.toFixedString(2))
        .arg(line);
}

// What every relative baseline runs, prepared in the caller's transaction:
// the later lines of an activity, its totals and the later rows of a
// passbook moved by one change, each in one statement.
struct TRelativeShift {
    // Five statements, prepared once per object. Each change adds a signed amount to stored
    // values, so nothing has to be read first.
    explicit TRelativeShift(TDataUtil& db)
        : lines(Prepared(
              db, QStringLiteral(
                      "UPDATE TB_BUDGET SET CASH=CASH+?, BANK=BANK+?, GOVEN=GOVEN+? WHERE R1ID=? "
                      "AND R2ID=? AND FLAGS<>7 AND BILLDATE>=? AND (BILLDATE>? OR ID>?)"))),
          sub(Prepared(
              db, QStringLiteral(
                      "UPDATE TB_REGIS2 SET CASH=CASH+?, BANK=BANK+?, GOVEN=GOVEN+? WHERE ID=?"))),
          main(Prepared(
              db, QStringLiteral(
                      "UPDATE TB_REGIS1 SET CASH=CASH+?, BANK=BANK+?, GOVEN=GOVEN+? WHERE ID=?"))),
          rows(Prepared(
              db,
              QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=BALANCE+? WHERE BKID=? AND BILLDATE>=? "
                             "AND (BILLDATE>? OR ID>?)"))),
          bank(Prepared(db, QStringLiteral("UPDATE TB_BANK SET BALANCE=BALANCE+? WHERE ID=?"))) {}
    // Later lines are those after (date, after) in date-then-ID order, excluding lines with FLAGS
    // 7. For a change on day D at ID 500, a line of D with ID 499 stays, one of D with ID 501
    // moves, and every line after D moves. The sub and main totals move by the same amount.
    void Activity(qint64 m, qint64 s, const QString& date, qint64 after, const TPurses& d) {
        const QVariantList delta = {d.Cash.toSqlValue(), d.Bank.toSqlValue(), d.Goven.toSqlValue()};
        Exec(lines, delta + QVariantList{Id(m), Id(s), date, date, Id(after)});
        Exec(sub, delta + QVariantList{Id(s)});
        Exec(main, delta + QVariantList{Id(m)});
    }
    // The same rule over one account's passbook rows, then the account's balance. d is a single
    // amount because a passbook has one balance.
    void Passbook(qint64 account, const QString& date, qint64 after, Money d) {
        Exec(rows, {d.toSqlValue(), Id(account), date, date, Id(after)});
        Exec(bank, {d.toSqlValue(), Id(account)});
    }
    QSqlQuery lines, sub, main, rows, bank;
};

// ==================================================================================

class TBench {
public:
    explicit TBench(const TOptions& o) : m_o(o) {}
    int Run();

private:
    // One built year: its data module with the connection, what the generator reports about it,
    // its folder and its database file.
    struct TYear {
        std::unique_ptr<TDatFrm> dm;
        TSynthYear y;
        QString folder, file;
        int year = 2569;
        // The data module's connection. Valid only while dm is set.
        TDataUtil& db() { return dm->Data(); }
    };
    void MakeYear(TYear& t, int lines, const QString& name);
    // Reopens the year on the same data module, after a child process or another connection has
    // used the file.
    void Reopen(TYear& t) { t.dm->OpenYear(t.year); }

    void SaveCase(TYear& t, bool backDated, qint64 main, qint64 sub, int lines);
    void DeleteCase(TYear& t, qint64 main, qint64 sub, int lines);
    std::pair<double, double> RecalcCase(TYear& t, int caseNo, const QString& name,
                                         const QString& goal);
    void CheckCase(TYear& t);
    void OpenCase(TYear& t);
    void CashBookCase(TYear& t);
    void CashBookSheetCase(TYear& t);
    void PaymentRegisterCase(TYear& t);
    void ClosingCase(TYear& t);
    void DesktopCase(TYear& t);
    void FindCase(TYear& t);
    QHash<QString, QString> ReportInChild(TYear& t, const QString& fromText, const QString& toText,
                                          int reportNo);
    QString CashBookEnd(TYear& t);

    // m_root is the run's temporary folder. m_billNo counts up through the whole run, so every
    // receipt booked gets a new document number.
    TOptions m_o;
    QString m_root;
    int m_billNo = 0;
};

void TBench::MakeYear(TYear& t, int lines, const QString& name) {
    t.folder = m_root + u'/' + name;
    QDir().mkpath(t.folder);
    // ConnectedDatabase gives the file the module opened. It is kept for the direct connections of
    // the baselines and the child processes.
    t.dm = std::make_unique<TDatFrm>(t.folder);
    t.dm->OpenYear(t.year);
    t.file = t.db().ConnectedDatabase();
    // The build is one long transaction: no need to wait for the disk at
    // every page it writes.
    t.db().Disconnect();
    // The switch is made with the year's connection closed, and the year is reopened afterwards.
    // The same pattern follows the build.
    if (!SetForcedWrites(t.file, false))
        throw OrvError(QStringLiteral("cannot switch forced writes off"));
    Reopen(t);
    TSynthSpec spec;
    spec.Lines = lines;
    // t.y receives the generator's description of the year: counts, activity keys, first and last
    // day, and accounts.
    const double ms = Ms([&] { t.y = BuildSynthYear(*t.dm, spec); });
    t.db().Disconnect();
    // Forced writes go back on unless --async-writes was given, so the cases write as the
    // program's own databases do.
    if (!SetForcedWrites(t.file, !m_o.asyncWrites))
        throw OrvError(QStringLiteral("cannot set forced writes"));
    Reopen(t);
    // A consistency check after the build. Its count of differences is printed before any timing.
    const int differences = int(CheckConsistency(t.db(), [](const QString&, int, int) {}).size());
    Say(QStringLiteral(
            "year of %1 lines built in %2 s: %3 activities (%4 main), %5 passbook rows, "
            "activity %6/%7 with %8 lines, activity %9/%10 with %11 lines, %12 differences")
            .arg(t.y.Lines)
            .arg(Num(ms / 1000, 1))
            .arg(t.y.Activities)
            .arg(t.y.MainActivities)
            .arg(t.y.PassbookRows)
            .arg(t.y.SmallMain)
            .arg(t.y.SmallSub)
            .arg(t.y.SmallLines)
            .arg(t.y.BigMain)
            .arg(t.y.BigSub)
            .arg(t.y.BigLines)
            .arg(differences));
}

// Cases 1 and 2: the full booking of a bank receipt, against inserting the
// line and its passbook row, reading the activity's lines and writing the
// running values that changed (the new line's, or every line's when
// back-dated), the passbook's balances from the receipt's date, the
// account's balance and the activity totals: what any program must write
// for a bank receipt.
void TBench::SaveCase(TYear& t, bool backDated, qint64 main, qint64 sub, int lines) {
    TDataUtil& db = t.db();
    // End-of-year bookings land on the year's last day, after every line. Back-dated ones land on
    // the second day, before nearly all lines.
    const QDate date = backDated ? t.y.FirstDay.addDays(1) : t.y.LastDay;
    const Money amount = Money::fromUnits(12345000); // 1,234.50
    const qint64 account = t.y.Banks.first();
    // Gives names such as "save_end_L1000" or "save_backdated_L10000".
    const QString name =
        QStringLiteral("%1_L%2")
            .arg(backDated ? QStringLiteral("save_backdated") : QStringLiteral("save_end"))
            .arg(lines);
    Say(QStringLiteral("[%1] %2 bank receipt in activity %3/%4 of %5 lines (%6)")
            .arg(backDated ? 2 : 1)
            .arg(backDated ? QStringLiteral("back-dated") : QStringLiteral("end-of-year"))
            .arg(main)
            .arg(sub)
            .arg(lines)
            .arg(name));
    Say(QStringLiteral("    the baselines write the change history's row of the line and of the "
                       "passbook row, as ours does"));

    // Each call takes a new document number. Every receipt either side books stays in the year,
    // warm-ups included, so later cases run on a slightly larger year.
    auto receipt = [&] {
        TReceipt r;
        r.Main = main;
        r.Sub = sub;
        r.BillNo = QStringLiteral("บค%1").arg(++m_billNo);
        r.Date = date;
        r.Script = QStringLiteral("รับเงินบริจาคเพื่อการศึกษา");
        r.Amount = amount;
        r.Kind = rkBank;
        r.Bank = account;
        r.ChequeNo = QStringLiteral("1234567");
        return r;
    };
    auto ours = [&] {
        const TReceipt r = receipt();
        // The receipt is built outside the timing; only SaveReceipt is timed.
        return Ms([&] { SaveReceipt(db, t.y.Year, -1, r); });
    };

    const QString dateText = DateToText(date);
    auto base = [&] {
        return Ms([&] {
            // QIBASE ties a statement to the transaction it first ran in:
            // statements live as long as their transaction.
            TTransaction tx(db);
            // All statements are prepared inside the transaction, so preparing is part of each
            // baseline run.
            QSqlQuery ins = Prepared(db, kInsertReceipt);
            QSqlQuery insRow = Prepared(db, kInsertReceiptRow);
            QSqlQuery sel =
                Prepared(db, QStringLiteral("SELECT ID, CASH, BANK, GOVEN, ") + kEffectColumns +
                                 QStringLiteral(" FROM TB_BUDGET WHERE R1ID=? AND R2ID=? "
                                                "ORDER BY BILLDATE, ID"));
            QSqlQuery upd = Prepared(
                db, QStringLiteral("UPDATE TB_BUDGET SET CASH=?, BANK=?, GOVEN=? WHERE ID=?"));
            QSqlQuery updNew = Prepared(
                db, QStringLiteral(
                        "UPDATE TB_BUDGET SET CASH=?, BANK=?, GOVEN=?, RESERV2=? WHERE ID=?"));
            QSqlQuery selBank =
                Prepared(db, QStringLiteral("SELECT BALANCE FROM TB_BANK WHERE ID=?"));
            QSqlQuery selRows = Prepared(
                db, QStringLiteral("SELECT ID, RECEIVE, PAY, BALANCE FROM TB_DEPOSIT WHERE BKID=? "
                                   "AND BILLDATE>=? ORDER BY BILLDATE DESC, ID DESC"));
            QSqlQuery updRow =
                Prepared(db, QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=? WHERE ID=?"));
            QSqlQuery updBank =
                Prepared(db, QStringLiteral("UPDATE TB_BANK SET BALANCE=? WHERE ID=?"));
            QSqlQuery selSubs = Prepared(
                db, QStringLiteral("SELECT ID, CASH, BANK, GOVEN FROM TB_REGIS2 WHERE R1ID=?"));
            QSqlQuery updSub = Prepared(
                db, QStringLiteral("UPDATE TB_REGIS2 SET CASH=?, BANK=?, GOVEN=? WHERE ID=?"));
            QSqlQuery updMain = Prepared(
                db, QStringLiteral("UPDATE TB_REGIS1 SET CASH=?, BANK=?, GOVEN=? WHERE ID=?"));
            const QString billNo = QStringLiteral("บค%1").arg(++m_billNo);
            const QString script = QStringLiteral("รับเงินบริจาคเพื่อการศึกษา");
            // Seven values for the seven marks of kInsertReceipt; the amount fills both RECEIVE
            // and RESERV4.
            Exec(ins, {Id(main), Id(sub), billNo, dateText, script, amount.toSqlValue(),
                       amount.toSqlValue()});
            // RETURNING gives one row holding the new ID. finish() ends that result, so the
            // statement holds nothing open.
            ins.next();
            const qint64 line = ins.value(0).toLongLong();
            ins.finish();
            // The passbook row the bank receipt makes, linked both ways.
            Exec(insRow, {Id(account), Id(main), Id(sub), billNo, dateText, script,
                          amount.toSqlValue(), Id(line), QStringLiteral("1234567")});
            insRow.next();
            const qint64 row = insRow.value(0).toLongLong();
            insRow.finish();
            // The history rows come right after the two inserts, so both rows exist under their
            // IDs when the history names them.
            THistoryRows history(db);
            history.Row("TB_BUDGET", line, line, main, sub, hkInsert,
                        LineJson(main, sub, billNo, dateText, script, amount, row));
            history.Row("TB_DEPOSIT", row, line, main, sub, hkInsert,
                        RowJson(account, main, sub, billNo, dateText, script, amount, line));
            struct Row {
                qint64 id;
                TPurses p;
            };
            std::vector<Row> rows;
            // p runs through the activity in date order and is reset by its opening line. Lines to
            // rewrite are collected and written after the select has finished, not while it is
            // open.
            TPurses p;
            Exec(sel, {Id(main), Id(sub)});
            while (sel.next()) {
                const TLineEffect e = Effect(sel, 4);
                if (e.Flags == bfOpening) {
                    p = TPurses{M(sel, 1), M(sel, 2), M(sel, 3)};
                    continue;
                }
                ApplyLineRule(p, e);
                // At the end of the year only the new line's purses are new. Back-dated, every
                // line but the opening one is rewritten, the new line included: about 10,000
                // updates in an activity of 10,000 lines.
                if (backDated || L(sel, 0) == line) rows.push_back({L(sel, 0), p});
            }
            sel.finish();
            for (const Row& r : rows) {
                // The new line also gets its passbook row's ID in RESERV2, pairing it with the row
                // whose RESERV holds the line's ID.
                if (r.id == line)
                    Exec(updNew, {r.p.Cash.toSqlValue(), r.p.Bank.toSqlValue(),
                                  r.p.Goven.toSqlValue(), Id(row), Id(r.id)});
                else
                    Exec(upd, {r.p.Cash.toSqlValue(), r.p.Bank.toSqlValue(), r.p.Goven.toSqlValue(),
                               Id(r.id)});
            }
            // The account's new balance, and the passbook's running balances
            // from the receipt's date, newest first.
            Exec(selBank, {Id(account)});
            selBank.next();
            // The balance after the receipt: the stored balance plus the amount. This is also the
            // running balance of the newest row.
            const Money balance = M(selBank, 0) + amount;
            selBank.finish();
            Exec(updBank, {balance.toSqlValue(), Id(account)});
            std::vector<std::pair<qint64, Money>> passbook;
            Money running = balance;
            Exec(selRows, {Id(account), dateText});
            // Newest row first from the receipt's date: each row must show the running balance,
            // and the balance before it is its own less its receipt plus its payment. With a
            // balance of 1,000 and a newest row that received 200, that row must show 1,000 and
            // the row before it 800.
            while (selRows.next()) {
                // Only rows whose stored balance is NULL or different are written.
                if (selRows.value(3).isNull() || M(selRows, 3) != running)
                    passbook.emplace_back(L(selRows, 0), running);
                running = running - M(selRows, 1) + M(selRows, 2);
            }
            selRows.finish();
            for (const auto& [id, value] : passbook)
                Exec(updRow, {value.toSqlValue(), Id(id)});
            // The sub-activity's total and the main activity's, the other
            // sub-activities as they are stored.
            TPurses total;
            Exec(selSubs, {Id(main)});
            while (selSubs.next())
                total +=
                    L(selSubs, 0) == sub ? p : TPurses{M(selSubs, 1), M(selSubs, 2), M(selSubs, 3)};
            selSubs.finish();
            Exec(updSub, {p.Cash.toSqlValue(), p.Bank.toSqlValue(), p.Goven.toSqlValue(), Id(sub)});
            Exec(updMain, {total.Cash.toSqlValue(), total.Bank.toSqlValue(),
                           total.Goven.toSqlValue(), Id(main)});
            tx.Commit();
        });
    };
    // Back-dated, the least work moves the later lines, totals and passbook
    // rows by the receipt in one statement each: the line's own purses are
    // those of the line before it, its row's balance that of the row after
    // it before its movement.
    auto relative = [&] {
        return Ms([&] {
            TTransaction tx(db);
            QSqlQuery ins = Prepared(db, kInsertReceipt);
            QSqlQuery insRow = Prepared(db, kInsertReceiptRow);
            // The latest line on or before the date, other than the new one, skipping FLAGS 7
            // lines. If there is none, the purses start at zero.
            QSqlQuery prev = Prepared(
                db, QStringLiteral("SELECT FIRST 1 CASH, BANK, GOVEN FROM TB_BUDGET WHERE R1ID=? "
                                   "AND R2ID=? AND FLAGS<>7 AND BILLDATE<=? AND ID<>? "
                                   "ORDER BY BILLDATE DESC, ID DESC"));
            QSqlQuery next = Prepared(
                db,
                QStringLiteral("SELECT FIRST 1 BALANCE, RECEIVE, PAY FROM TB_DEPOSIT WHERE BKID=? "
                               "AND BILLDATE>=? AND (BILLDATE>? OR ID>?) ORDER BY BILLDATE, ID"));
            QSqlQuery updNew = Prepared(
                db, QStringLiteral(
                        "UPDATE TB_BUDGET SET CASH=?, BANK=?, GOVEN=?, RESERV2=? WHERE ID=?"));
            QSqlQuery updRow =
                Prepared(db, QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=? WHERE ID=?"));
            TRelativeShift shift(db);
            const QString billNo = QStringLiteral("บค%1").arg(++m_billNo);
            const QString script = QStringLiteral("รับเงินบริจาคเพื่อการศึกษา");
            Exec(ins, {Id(main), Id(sub), billNo, dateText, script, amount.toSqlValue(),
                       amount.toSqlValue()});
            ins.next();
            const qint64 line = ins.value(0).toLongLong();
            ins.finish();
            Exec(insRow, {Id(account), Id(main), Id(sub), billNo, dateText, script,
                          amount.toSqlValue(), Id(line), QStringLiteral("1234567")});
            insRow.next();
            const qint64 row = insRow.value(0).toLongLong();
            insRow.finish();
            THistoryRows history(db);
            history.Row("TB_BUDGET", line, line, main, sub, hkInsert,
                        LineJson(main, sub, billNo, dateText, script, amount, row));
            history.Row("TB_DEPOSIT", row, line, main, sub, hkInsert,
                        RowJson(account, main, sub, billNo, dateText, script, amount, line));
            // A bank receipt here moves only Bank of the three purses, by the amount.
            const TPurses d{Money(), amount, Money()};
            // The later lines are moved before the new line's own purses are taken from the line
            // before it.
            shift.Activity(main, sub, dateText, line, d);
            Exec(prev, {Id(main), Id(sub), dateText, Id(line)});
            TPurses p = prev.next() ? TPurses{M(prev, 0), M(prev, 1), M(prev, 2)} : TPurses();
            prev.finish();
            p += d;
            Exec(updNew, {p.Cash.toSqlValue(), p.Bank.toSqlValue(), p.Goven.toSqlValue(), Id(row),
                          Id(line)});
            // The passbook is shifted before the next row is read, so that row's balance already
            // includes the receipt.
            shift.Passbook(account, dateText, row, amount);
            Exec(next, {Id(account), dateText, dateText, Id(row)});
            // The new row's balance is the next row's balance with that row's movement undone. If
            // the next row shows 1,734.50 after the shift, with 0 received and 100 paid, the new
            // row gets 1,834.50.
            const Money own = next.next() ? M(next, 0) - M(next, 1) + M(next, 2) : Money();
            next.finish();
            Exec(updRow, {own.toSqlValue(), Id(row)});
            tx.Commit();
        });
    };
    // A back-dated save is reported against the relative baseline. The row-by-row comparison is
    // only printed and does not go into the summary.
    if (backDated) {
        // Each Alternate call has its own warm-ups and rounds, so ours is timed twice over and
        // books receipts both times.
        const TSample rowByRow = Alternate(m_o.reps, ours, base);
        Say(QStringLiteral("    against the row-by-row baseline (every later line written): ours "
                           "median %1 ms, "
                           "row-by-row median %2 ms (%3), ratio %4")
                .arg(Num(Median(rowByRow.ours)), Num(Median(rowByRow.base)), Runs(rowByRow.base),
                     Num(Median(rowByRow.ours) / Median(rowByRow.base))));
        Report(name, Alternate(m_o.reps, ours, relative),
               QStringLiteral("<= 1.3 (relative updates)"), QStringLiteral("relative"));
    } else {
        Report(name, Alternate(m_o.reps, ours, base), QStringLiteral("<= 1.3"));
    }
    // Only for end-of-year saves in activities of at most 2,000 lines. With the default 50,000
    // lines that is the 1,000-line activity, not the 10,000-line one.
    if (!backDated && lines <= 2000) {
        // Not part of the case: after a save the main window reloads the
        // activity's lines into its grid, and the user waits for that too.
        TLedgerModel grid;
        const double ms = Ms([&] { grid.Load(db, main, sub); });
        Say(QStringLiteral("    (after the save the main window reloads the grid: "
                           "TLedgerModel::Load of %1 lines, "
                           "one run: %2 ms)")
                .arg(grid.rowCount())
                .arg(Num(ms)));
        // Nor these: the other things a user waits for on such a line, each
        // timed once: loading a receipt into its form for editing, and
        // deleting it (its activity and passbook walked again).
        const qint64 line = SaveReceipt(db, t.y.Year, -1, receipt());
        std::optional<TReceipt> loaded;
        const double load = Ms([&] { loaded = LoadReceipt(db, line); });
        // A load that fails, or that gives back another amount, stops the run.
        if (!loaded || loaded->Amount != amount)
            throw OrvError(QStringLiteral("the saved receipt did not load back"));
        const double del = Ms([&] { DeleteLine(db, line, t.y.Year); });
        Say(QStringLiteral(
                "    (loading a receipt for editing: %1 ms; deleting it: %2 ms; one run each)")
                .arg(Num(load))
                .arg(Num(del)));
    }
}

// Case 12: deleting a bank receipt early in an activity (booked untimed
// before each round), against removing the line and its passbook row and
// moving the later lines, totals and passbook rows back in one statement
// each; the row-by-row baseline, which writes every later line and row,
// is printed beside it.
void TBench::DeleteCase(TYear& t, qint64 main, qint64 sub, int lines) {
    TDataUtil& db = t.db();
    // The year's second day puts the deleted line before nearly every other line, so as many later
    // lines and rows as possible have to move.
    const QDate date = t.y.FirstDay.addDays(1);
    const QString dateText = DateToText(date);
    const Money amount = Money::fromUnits(12345000);
    const qint64 account = t.y.Banks.first();
    const QString name = QStringLiteral("delete_early_L%1").arg(lines);
    Say(QStringLiteral("[12] delete of a bank receipt on the year's second day in activity %1/%2 "
                       "of %3 lines (%4)")
            .arg(main)
            .arg(sub)
            .arg(lines)
            .arg(name));
    Say(QStringLiteral("    the baselines read the line and write the change history's row of it "
                       "and of its passbook row, as ours does"));
    // Booking is outside every timing: each round first books a new receipt, then deletes it.
    auto book = [&] {
        TReceipt r;
        r.Main = main;
        r.Sub = sub;
        r.BillNo = QStringLiteral("บค%1").arg(++m_billNo);
        r.Date = date;
        r.Script = QStringLiteral("รับเงินบริจาคเพื่อการศึกษา");
        r.Amount = amount;
        r.Kind = rkBank;
        r.Bank = account;
        return SaveReceipt(db, t.y.Year, -1, r);
    };
    auto ours = [&] {
        const qint64 line = book();
        return Ms([&] { DeleteLine(db, line, t.y.Year); });
    };
    // What both baselines read of the line and remove.
    struct TGone {
        qint64 row = 0;
        QString date;
        TLineEffect effect;
    };
    // Shared by both baselines and run inside their transactions: one read, two history rows, then
    // the two deletes.
    auto remove = [&](qint64 line) {
        // The history keeps what went: the values a delete reads first.
        QSqlQuery sel = Prepared(
            db, QStringLiteral(
                    "SELECT b.BILLDATE, d.ID, b.FLAGS, b.RESERV1, b.RESERV2, b.FLAGX, b.RECEIVE, "
                    "b.DEBT, b.MATCH, b.RESERV4, b.BILLNO, b.SCRIPT FROM TB_BUDGET b "
                    "JOIN TB_DEPOSIT d ON d.RESERV=b.ID WHERE b.ID=?"));
        QSqlQuery delRow = Prepared(db, QStringLiteral("DELETE FROM TB_DEPOSIT WHERE ID=?"));
        QSqlQuery delLine = Prepared(db, QStringLiteral("DELETE FROM TB_BUDGET WHERE ID=?"));
        THistoryRows history(db);
        Exec(sel, {Id(line)});
        sel.next();
        // The join reaches the passbook row through its RESERV, which holds the line's ID.
        TGone g{L(sel, 1), sel.value(0).toString(), Effect(sel, 2)};
        const QString billNo = sel.value(10).toString().trimmed(),
                      script = sel.value(11).toString().trimmed();
        sel.finish();
        // The history rows are written before the deletes, the passbook row's first, from the
        // values just read.
        history.Row("TB_DEPOSIT", g.row, line, main, sub, hkDelete,
                    RowJson(account, main, sub, billNo, g.date, script, amount, line));
        history.Row("TB_BUDGET", line, line, main, sub, hkDelete,
                    LineJson(main, sub, billNo, g.date, script, amount, g.row));
        Exec(delRow, {Id(g.row)});
        Exec(delLine, {Id(line)});
        return g;
    };
    auto relative = [&] {
        const qint64 line = book();
        return Ms([&] {
            TTransaction tx(db);
            TRelativeShift shift(db);
            const TGone g = remove(line);
            TPurses d;
            // Applying the line's own rule to zero purses gives what the line added; everything
            // later moves back by the negative. If the rule gives +1,234.50 to Bank, every later
            // line's Bank drops by 1,234.50.
            ApplyLineRule(d, g.effect);
            // The deleted line's ID still marks where "later" begins, although the line itself is
            // gone.
            shift.Activity(main, sub, g.date, line, {-d.Cash, -d.Bank, -d.Goven});
            shift.Passbook(account, g.date, g.row, -amount);
            tx.Commit();
        });
    };
    auto rowByRow = [&] {
        const qint64 line = book();
        return Ms([&] {
            TTransaction tx(db);
            QSqlQuery sel = Prepared(
                db, QStringLiteral("SELECT ID, CASH, BANK, GOVEN, ") + kEffectColumns +
                        QStringLiteral(
                            " FROM TB_BUDGET WHERE R1ID=? AND R2ID=? ORDER BY BILLDATE, ID"));
            QSqlQuery upd = Prepared(
                db, QStringLiteral("UPDATE TB_BUDGET SET CASH=?, BANK=?, GOVEN=? WHERE ID=?"));
            QSqlQuery selRows =
                Prepared(db, QStringLiteral("SELECT ID, RECEIVE, PAY FROM TB_DEPOSIT WHERE BKID=? "
                                            "AND BILLDATE>=? ORDER BY BILLDATE DESC, ID DESC"));
            QSqlQuery selBank =
                Prepared(db, QStringLiteral("SELECT BALANCE FROM TB_BANK WHERE ID=?"));
            QSqlQuery updRow =
                Prepared(db, QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=? WHERE ID=?"));
            // Only the sub, main and bank statements of this object are used, for the totals.
            TRelativeShift totals(db);
            const TGone g = remove(line);
            std::vector<std::pair<qint64, TPurses>> later;
            TPurses p;
            Exec(sel, {Id(main), Id(sub)});
            while (sel.next()) {
                const TLineEffect e = Effect(sel, 4);
                if (e.Flags == bfOpening) {
                    p = TPurses{M(sel, 1), M(sel, 2), M(sel, 3)};
                    continue;
                }
                ApplyLineRule(p, e);
                // Only lines whose stored purses differ from the walk are rewritten.
                if (!(TPurses{M(sel, 1), M(sel, 2), M(sel, 3)} == p))
                    later.emplace_back(L(sel, 0), p);
            }
            sel.finish();
            for (const auto& [id, v] : later)
                Exec(upd, {v.Cash.toSqlValue(), v.Bank.toSqlValue(), v.Goven.toSqlValue(), Id(id)});
            TPurses d;
            ApplyLineRule(d, g.effect);
            Exec(totals.sub, {(-d.Cash).toSqlValue(), (-d.Bank).toSqlValue(),
                              (-d.Goven).toSqlValue(), Id(sub)});
            Exec(totals.main, {(-d.Cash).toSqlValue(), (-d.Bank).toSqlValue(),
                               (-d.Goven).toSqlValue(), Id(main)});
            // The account's balance drops by the amount first, so the reading just below already
            // gives the balance after the delete.
            Exec(totals.bank, {(-amount).toSqlValue(), Id(account)});
            Exec(selBank, {Id(account)});
            selBank.next();
            Money running = M(selBank, 0);
            selBank.finish();
            std::vector<std::pair<qint64, Money>> rows;
            Exec(selRows, {Id(account), g.date});
            // Unlike in SaveCase, every row from the date is written, with no comparison against
            // what is stored.
            while (selRows.next()) {
                rows.emplace_back(L(selRows, 0), running);
                running = running - M(selRows, 1) + M(selRows, 2);
            }
            selRows.finish();
            for (const auto& [id, v] : rows)
                Exec(updRow, {v.toSqlValue(), Id(id)});
            tx.Commit();
        });
    };
    // The row-by-row comparison runs first, then the reported relative one. Each books and deletes
    // its own receipts.
    const TSample old = Alternate(m_o.reps, ours, rowByRow);
    Say(QStringLiteral("    against the row-by-row baseline (every later line and row written): "
                       "ours median %1 ms, "
                       "row-by-row median %2 ms (%3), ratio %4")
            .arg(Num(Median(old.ours)), Num(Median(old.base)), Runs(old.base),
                 Num(Median(old.ours) / Median(old.base))));
    Report(name, Alternate(m_o.reps, ours, relative), QStringLiteral("<= 1.3 (relative updates)"),
           QStringLiteral("relative"));
}

// Case 3 (and 7): the full recomputation of a year whose stored running
// values are all stale, against one pass over the lines in date order that
// writes each line once, and the activity, account and category totals.
std::pair<double, double> TBench::RecalcCase(TYear& t, int caseNo, const QString& name,
                                             const QString& goal) {
    // caseNo only labels the printout: 3 for the full year, 7 for the year of a fifth of the
    // lines.
    TDataUtil& db = t.db();
    Say(QStringLiteral("[%1] full recomputation of the year of %2 lines, every stored running "
                       "value stale (%3)")
            .arg(caseNo)
            .arg(t.y.Lines)
            .arg(name));
    // Outside the timing: every derived value the recomputation writes is
    // cleared, and the old record versions are read once so that the engine
    // collects them now rather than during the next run.
    auto stale = [&] {
        {
            TTransaction tx(db);
            ::Run(db, QStringLiteral(
                          "UPDATE TB_BUDGET SET CASH=NULL, BANK=NULL, GOVEN=NULL WHERE FLAGS<>7"));
            ::Run(db, QStringLiteral("UPDATE TB_REGIS1 SET CASH=NULL, BANK=NULL, GOVEN=NULL"));
            ::Run(db, QStringLiteral("UPDATE TB_REGIS2 SET CASH=NULL, BANK=NULL, GOVEN=NULL"));
            ::Run(db, QStringLiteral("UPDATE TB_BANK SET BALANCE=NULL"));
            ::Run(db, QStringLiteral("UPDATE TB_MATH SET BALANCE=NULL"));
            tx.Commit();
        }
        for (const char* table : {"TB_BUDGET", "TB_REGIS1", "TB_REGIS2", "TB_BANK", "TB_MATH"})
            Scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table));
    };
    int written = 0;
    auto ours = [&] {
        // stale() runs before Ms on both sides, so clearing is never timed.
        stale();
        // RowsChanged is the number of rows ours reports as written. The baseline's count below
        // includes every row it wrote.
        return Ms([&] { written = RecalcAll(db, [](const QString&, int, int) {}).RowsChanged; });
    };

    int baseWritten = 0;
    auto base = [&] {
        stale();
        return Ms([&] {
            TTransaction tx(db);
            QSqlQuery sel = Prepared(
                db, QStringLiteral("SELECT ID, R1ID, R2ID, MCODE, CASH, BANK, GOVEN, ") +
                        kEffectColumns + QStringLiteral(" FROM TB_BUDGET ORDER BY BILLDATE, ID"));
            QSqlQuery updLine = Prepared(
                db, QStringLiteral("UPDATE TB_BUDGET SET CASH=?, BANK=?, GOVEN=? WHERE ID=?"));
            QSqlQuery updSub = Prepared(
                db, QStringLiteral("UPDATE TB_REGIS2 SET CASH=?, BANK=?, GOVEN=? WHERE ID=?"));
            QSqlQuery updMain = Prepared(
                db, QStringLiteral("UPDATE TB_REGIS1 SET CASH=?, BANK=?, GOVEN=? WHERE ID=?"));
            QSqlQuery updBank =
                Prepared(db, QStringLiteral("UPDATE TB_BANK SET BALANCE=? WHERE ID=?"));
            QSqlQuery updCat =
                Prepared(db, QStringLiteral("UPDATE TB_MATH SET BALANCE=? WHERE ID=?"));
            // The register, account and category tables are each read in full into a list before
            // any of their updates run.
            QSqlQuery selSubs = Prepared(db, QStringLiteral("SELECT ID, R1ID FROM TB_REGIS2"));
            QSqlQuery selMains = Prepared(db, QStringLiteral("SELECT ID FROM TB_REGIS1"));
            // Account balances need no walk. A row with a negative RESERV adds its stored BALANCE
            // and every other row adds RECEIVE less PAY: a carried row of 5,000, a receipt of 300
            // and a payment of 100 sum to 5,200.
            QSqlQuery selBanks = Prepared(
                db, QStringLiteral(
                        "SELECT BKID, SUM(CASE WHEN RESERV<0 THEN BALANCE ELSE RECEIVE-PAY END) "
                        "FROM TB_DEPOSIT GROUP BY BKID"));
            QSqlQuery selCats = Prepared(db, QStringLiteral("SELECT ID FROM TB_MATH"));
            struct Line {
                qint64 id;
                TPurses p;
            };
            std::vector<Line> lines;
            QHash<QPair<qint64, qint64>, TPurses> purses;
            QHash<qint64, Money> categories;
            Exec(sel);
            while (sel.next()) {
                // The same walk as in StaleLines, with MCODE added at column 3, so the effect
                // columns start at 7. The lines of every activity are collected and written after
                // the select.
                const TLineEffect e = Effect(sel, 7);
                TPurses& p = purses[qMakePair(L(sel, 1), L(sel, 2))];
                if (e.Flags == bfOpening) {
                    p = TPurses{M(sel, 4), M(sel, 5), M(sel, 6)};
                    continue;
                }
                ApplyLineRule(p, e);
                // A line with a non-zero MATCH whose flags charge a category adds that MATCH to
                // the sum of the category keyed by its MCODE.
                if (!e.Match.isZero() && ChargesCategory(e.Flags)) categories[L(sel, 3)] += e.Match;
                lines.push_back({L(sel, 0), p});
            }
            sel.finish();
            // Every line except the opening ones is written, whether stale or not.
            for (const Line& l : lines)
                Exec(updLine, {l.p.Cash.toSqlValue(), l.p.Bank.toSqlValue(), l.p.Goven.toSqlValue(),
                               Id(l.id)});
            QHash<qint64, TPurses> mainTotals;
            QSet<qint64> viaSubs;
            std::vector<std::pair<qint64, qint64>> subs;
            Exec(selSubs);
            while (selSubs.next())
                subs.emplace_back(L(selSubs, 0), L(selSubs, 1));
            selSubs.finish();
            // A sub-activity's total is the final purses of its (main, sub) pair, or zero if it
            // has no lines. A main activity with sub-activities is the sum of theirs.
            for (const auto& [sub, main] : subs) {
                const TPurses p = purses.value(qMakePair(main, sub));
                Exec(updSub,
                     {p.Cash.toSqlValue(), p.Bank.toSqlValue(), p.Goven.toSqlValue(), Id(sub)});
                mainTotals[main] += p;
                viaSubs.insert(main);
            }
            std::vector<qint64> mains;
            Exec(selMains);
            while (selMains.next())
                mains.push_back(L(selMains, 0));
            selMains.finish();
            for (qint64 main : mains) {
                // A main activity without sub-activities takes the purses of the pair (main, 0):
                // the lines stored directly under it.
                const TPurses p = viaSubs.contains(main) ? mainTotals.value(main)
                                                         : purses.value(qMakePair(main, qint64(0)));
                Exec(updMain,
                     {p.Cash.toSqlValue(), p.Bank.toSqlValue(), p.Goven.toSqlValue(), Id(main)});
            }
            std::vector<std::pair<qint64, Money>> banks;
            Exec(selBanks);
            while (selBanks.next())
                banks.emplace_back(L(selBanks, 0), M(selBanks, 1));
            selBanks.finish();
            for (const auto& [bank, balance] : banks)
                Exec(updBank, {balance.toSqlValue(), Id(bank)});
            std::vector<qint64> cats;
            Exec(selCats);
            while (selCats.next())
                cats.push_back(L(selCats, 0));
            selCats.finish();
            // Every category is written. One with no charged line gets the Money that QHash::value
            // gives by default.
            for (qint64 c : cats)
                Exec(updCat, {categories.value(c).toSqlValue(), Id(c)});
            // Counts every update: lines, sub-activities, main activities, accounts and
            // categories.
            baseWritten =
                int(lines.size() + subs.size() + mains.size() + banks.size() + cats.size());
            tx.Commit();
        });
    };
    const TSample s = Alternate(m_o.heavyReps, ours, base);
    Say(QStringLiteral("    rows written: ours %1, baseline %2").arg(written).arg(baseWritten));
    Report(name, s, goal);
    // Both medians go back to Run, for the scaling line of case 7.
    return {Median(s.ours), Median(s.base)};
}

// Case 4: the consistency check of a sound year, against reading every line
// once in date order and comparing its running values, the activity totals,
// every passbook row's balance and the account balances (the stored values
// the check must prove; the small side registers are left out).
void TBench::CheckCase(TYear& t) {
    TDataUtil& db = t.db();
    const QString name = QStringLiteral("check_N%1").arg(t.y.Lines);
    Say(QStringLiteral("[4] consistency check of the year of %1 lines (%2)")
            .arg(t.y.Lines)
            .arg(name));
    int found = 0;
    auto ours = [&] {
        return Ms(
            [&] { found = int(CheckConsistency(db, [](const QString&, int, int) {}).size()); });
    };
    int baseFound = 0;
    auto base = [&] {
        return Ms([&] {
            TTransaction tx(db);
            TActivityPurses purses;
            // Lines are checked as in StaleLines, which also hands back each activity's final
            // purses for the totals below.
            baseFound = StaleLines(db, &purses);
            // The activity totals: each sub-activity's final purses, each
            // main activity's own or its sub-activities' sum.
            QSqlQuery subs =
                Prepared(db, QStringLiteral("SELECT ID, R1ID, CASH, BANK, GOVEN FROM TB_REGIS2"));
            QHash<qint64, TPurses> viaSubs;
            Exec(subs);
            while (subs.next()) {
                // The pair key is (R1ID, ID) of the sub-activity row: (main, sub).
                const TPurses p = purses.value(qMakePair(L(subs, 1), L(subs, 0)));
                if (!(p == TPurses{M(subs, 2), M(subs, 3), M(subs, 4)})) ++baseFound;
                viaSubs[L(subs, 1)] += p;
            }
            subs.finish();
            QSqlQuery mains =
                Prepared(db, QStringLiteral("SELECT ID, CASH, BANK, GOVEN FROM TB_REGIS1"));
            Exec(mains);
            while (mains.next()) {
                const qint64 main = L(mains, 0);
                // As in RecalcCase's baseline: the sum of the sub-activities when there are any,
                // otherwise the pair (main, 0).
                const TPurses p = viaSubs.contains(main) ? viaSubs.value(main)
                                                         : purses.value(qMakePair(main, qint64(0)));
                if (!(p == TPurses{M(mains, 1), M(mains, 2), M(mains, 3)})) ++baseFound;
            }
            mains.finish();
            // Every passbook once in date order from its carry-forward row,
            // and the account balances.
            QSqlQuery rows = Prepared(
                db, QStringLiteral("SELECT BKID, ID, RECEIVE, PAY, BALANCE, RESERV FROM TB_DEPOSIT "
                                   "ORDER BY BILLDATE, ID"));
            struct Passbook {
                qint64 carry = 0;
                Money opening;
                std::vector<std::tuple<qint64, Money, Money>> rows; // id, movement, stored balance
            };
            QHash<qint64, Passbook> passbooks;
            Exec(rows);
            while (rows.next()) {
                Passbook& b = passbooks[L(rows, 0)];
                const qint64 id = L(rows, 1);
                // A passbook's carry-forward row is its lowest-ID row with a negative RESERV. That
                // row's stored balance opens the running balance.
                if (I(rows, 5) < 0 && (b.carry == 0 || id < b.carry)) {
                    b.carry = id;
                    b.opening = M(rows, 4);
                }
                // Every row is kept with its movement (RECEIVE less PAY) and its stored balance,
                // in date order, for the pass below, which needs the carry row first.
                b.rows.emplace_back(id, M(rows, 2) - M(rows, 3), M(rows, 4));
            }
            rows.finish();
            QHash<qint64, Money> balances;
            for (auto it = passbooks.cbegin(); it != passbooks.cend(); ++it) {
                Money running = it->opening;
                for (const auto& [id, movement, stored] : it->rows) {
                    // The carry row itself is skipped. Every other row must show the running
                    // balance: after an opening of 5,000, a row of +300 must show 5,300.
                    if (id == it->carry) continue;
                    running += movement;
                    if (running != stored) ++baseFound;
                }
                // The running balance after the last row is the balance the account must hold.
                balances.insert(it.key(), running);
            }
            QSqlQuery banks = Prepared(db, QStringLiteral("SELECT ID, BALANCE FROM TB_BANK"));
            Exec(banks);
            while (banks.next())
                if (balances.value(L(banks, 0)) != M(banks, 1)) ++baseFound;
            banks.finish();
            // The transaction only reads; committing it simply ends it.
            tx.Commit();
        });
    };
    const TSample s = Alternate(m_o.heavyReps, ours, base);
    Say(QStringLiteral("    differences found: ours %1, baseline %2").arg(found).arg(baseFound));
    Report(name, s, QStringLiteral("<= 1.5"));
}

// Case 13: finding the lines of one amount in the whole year (what the
// search window and "orvanta find --amount" do, with the activity names and
// the purses), against the indexed look-up of their record numbers alone.
// The goal is absolute as well: under 100 ms. A search by a part of the
// document number (no index can serve it) is measured the same way.
void TBench::FindCase(TYear& t) {
    TDataUtil& db = t.db();
    const QString name = QStringLiteral("find_amount_N%1").arg(t.y.Lines);
    Say(QStringLiteral("[13] find the lines of one amount in the year of %1 lines (%2)")
            .arg(t.y.Lines)
            .arg(name));
    QSqlQuery pick = Prepared(
        db, QStringLiteral("SELECT RESERV4, BILLNO FROM TB_BUDGET WHERE FLAGS=2 ORDER BY ID"));
    Exec(pick);
    // skip counts the rows read, so when it reaches 1,000 the query stands on the 1,000th FLAGS 2
    // line by ID. That line's RESERV4 and document number are used below.
    for (int skip = 0; skip < 1000 && pick.next();)
        ++skip; // a line in the middle of the year's first payments
    const Money amount = Money::fromSqlValue(pick.value(0));
    const QString bill = pick.value(1).toString().trimmed();
    pick.finish();
    TFindCriteria byAmount;
    // Equal minimum and maximum: an exact amount.
    byAmount.MinAmount = byAmount.MaxAmount = amount;
    int found = 0, baseFound = 0;
    auto ours = [&] { return Ms([&] { found = int(FindLines(db, byAmount).size()); }); };
    auto base = [&] {
        return Ms([&] {
            // Prepared inside Ms on every run, so preparing is timed. The result rows are only
            // counted.
            QSqlQuery q = Prepared(
                db, QStringLiteral(
                        "SELECT ID FROM TB_BUDGET WHERE RESERV4 = CAST(? AS DECIMAL(18,4))"));
            Exec(q, {amount.toSqlValue()});
            baseFound = 0;
            while (q.next())
                ++baseFound;
        });
    };
    const TSample s = Alternate(m_o.reps, ours, base);
    Say(QStringLiteral("    amount %1: lines found: ours %2, baseline %3")
            .arg(amount.toFixedString(2))
            .arg(found)
            .arg(baseFound));
    Report(name, s, QStringLiteral("ours < 100 ms"));

    TFindCriteria byBill;
    // The document number less its last character, kept at least one character long: "A1234"
    // searches for "A123", and "A" stays "A".
    byBill.BillNo = bill.left(qMax(1, int(bill.size()) - 1));
    int billFound = 0;
    std::vector<double> runs;
    // This search has no baseline and no warm-up. Its median is the sorted run at index size / 2:
    // with 7 rounds, the 4th; with an even count, the upper of the two middle runs.
    for (int i = 0; i < m_o.reps; ++i)
        runs.push_back(Ms([&] { billFound = int(FindLines(db, byBill).size()); }));
    std::sort(runs.begin(), runs.end());
    Say(QStringLiteral(
            "    document number containing \"%1\" (not indexed): %2 lines, median %3 ms")
            .arg(byBill.BillNo)
            .arg(billFound)
            .arg(Num(runs[runs.size() / 2])));
    g_extraSummary << QStringLiteral("find_bill_contains_N%1: median %2 ms")
                          .arg(t.y.Lines)
                          .arg(Num(runs[runs.size() / 2]));
}

// Case 5: opening an existing year (nothing to migrate), against connecting
// and counting the rows of one table.
void TBench::OpenCase(TYear& t) {
    Say(QStringLiteral("[5] open an existing year (open_year)"));
    // The year's connection is closed, so both sides open the year from nothing.
    t.db().Disconnect();
    const QString password = DefaultAdminPassword();
    auto ours = [&] {
        std::unique_ptr<TDatFrm> dm;
        // Both the module's construction and OpenYear are timed; freeing the module is not.
        const double ms = Ms([&] {
            dm = std::make_unique<TDatFrm>(t.folder);
            dm->OpenYear(t.y.Year);
        });
        dm.reset();
        return ms;
    };
    auto base = [&] {
        const QString name = QStringLiteral("bench-open");
        double ms = 0;
        {
            // c is declared outside Ms, so closing it is not timed, while adding the named
            // connection is.
            QSqlDatabase c;
            ms = Ms([&] {
                c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
                c.setDatabaseName(t.file);
                c.setUserName(QStringLiteral("SYSDBA"));
                c.setPassword(password);
                if (!c.open()) throw OrvError(c.lastError().text());
                QSqlQuery q(c);
                if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM TB_REGIS1")) || !q.next())
                    throw OrvError(q.lastError().text());
            });
            c.close();
        }
        // removeDatabase runs only after c, the connection's last handle, has gone with its scope.
        QSqlDatabase::removeDatabase(name);
        return ms;
    };
    Report(QStringLiteral("open_year"), Alternate(m_o.reps, ours, base), QStringLiteral("<= 2.0"));
    // Reopened for the cases that follow.
    Reopen(t);
}

// The last day of the range from the start of the year that holds the
// wanted number of book rows.
QString TBench::CashBookEnd(TYear& t) {
    TDataUtil& db = t.db();
    // Capped by the number of book lines in the whole year, so the date asked for exists.
    const int wanted = std::min(
        m_o.cashbookLines,
        int(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE ") + kBookKinds)));
    QSqlQuery q = db.NewQuery();
    q.setForwardOnly(true);
    // ROWS n TO n keeps the nth row of the date order, counting from 1. With 20,000 wanted, this
    // is the date of the 20,000th book line; lines sharing that date all fall in the range, so it
    // can hold a few more book lines than wanted.
    const QString s = QStringLiteral("SELECT BILLDATE FROM TB_BUDGET WHERE ") + kBookKinds +
                      QStringLiteral(" ORDER BY BILLDATE ROWS %1 TO %1").arg(wanted);
    if (!q.exec(s) || !q.next()) throw OrvError(q.lastError().text());
    return q.value(0).toString().trimmed();
}

// Case 8: the cash book of the same range written as a spreadsheet, in a
// fresh process, against writing the same cells with libxlsxwriter alone
// from rows already read.
void TBench::CashBookSheetCase(TYear& t) {
    const QString toText = CashBookEnd(t);
    const QString fromText = DateToText(t.y.FirstDay);
    const QString name = QStringLiteral("cashbook_sheet_%1").arg(m_o.cashbookLines);
    Say(QStringLiteral("[8] cash book %1 .. %2 written as a spreadsheet, in a fresh process (%3)")
            .arg(fromText, toText, name));
    // The parent's connection is closed for the child's run and reopened at the end with Reopen.
    t.db().Disconnect();
    QProcess child;
    // The child's standard error appears on this process's standard error; its standard output is
    // kept for parsing.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child-cashbook-sheet"), t.folder, QString::number(t.y.Year),
                 fromText, toText, QString::number(std::max(m_o.heavyReps, 3))});
    // The wait has no time limit. A failed start or a non-zero exit ends the whole run, with the
    // child's output in the message.
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw OrvError(QStringLiteral("the spreadsheet process failed: ") +
                       QString::fromUtf8(child.readAllStandardOutput()));
    QHash<QString, QString> v;
    // Each line is split at its first space into key and value: "bytes 123 456" gives key "bytes"
    // and value "123 456".
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        const qsizetype sp = l.indexOf(u' ');
        if (sp > 0) v.insert(l.left(sp), l.mid(sp + 1));
    }
    // A missing key gives an empty list, whose Median is 0.
    auto list = [&](const QString& key) {
        std::vector<double> r;
        for (const QString& s : v.value(key).split(u',', Qt::SkipEmptyParts))
            r.push_back(s.toDouble());
        return r;
    };
    const TSample s{list(QStringLiteral("ours_ms")), list(QStringLiteral("base_ms"))};
    const std::vector<double> read = list(QStringLiteral("read_ms"));
    const QStringList bytes = v.value(QStringLiteral("bytes")).split(u' ');
    Say(QStringLiteral("    %1 rows in %2 blocks; files of %3 bytes (ours) and %4 bytes (baseline)")
            .arg(v.value(QStringLiteral("rows")), v.value(QStringLiteral("blocks")), bytes.value(0),
                 bytes.value(1)));
    // The baseline reads nothing: the ratio that tells what the export adds
    // is the one against reading the rows and writing them.
    Report(name, s, QStringLiteral("none (the baseline reads no rows)"));
    // Report stored this process's own peak. It is replaced here with the child's peak after the
    // first export.
    g_summary.back().peakMb = v.value(QStringLiteral("hwm_exported_kb")).toDouble() / 1024;
    const double readMs = Median(read);
    // ours 900 ms, baseline 300 ms and reading 300 ms give 900 / 600 = 1.50.
    const double overall = Median(s.ours) / (Median(s.base) + readMs);
    Say(QStringLiteral(
            "    reading the rows alone (the book's walk into memory): median %1 ms (%2); "
            "ours against reading + writing: ratio %3   goal <= 1.3")
            .arg(Num(readMs), Runs(read), Num(overall)));
    g_extraSummary
        << QStringLiteral("%1_over_read_and_write: ratio %2 (goal <= 1.3)").arg(name, Num(overall));
    const double open = v.value(QStringLiteral("hwm_open_kb")).toDouble() / 1024;
    const double exported = v.value(QStringLiteral("hwm_exported_kb")).toDouble() / 1024;
    Say(QStringLiteral("    peak memory of the process (VmHWM): %1 MB after opening the year, %2 "
                       "MB after the first export")
            .arg(Num(open, 1), Num(exported, 1)));
    g_extraSummary << QStringLiteral(
                          "%1_memory: peak %2 MB (%3 MB after opening the year, before exporting)")
                          .arg(name, Num(exported, 1), Num(open, 1));
    Reopen(t);
}

// Runs a report of the range in a fresh process (see CashBookChild); its
// "key value" lines.
QHash<QString, QString> TBench::ReportInChild(TYear& t, const QString& fromText,
                                              const QString& toText, int reportNo) {
    // Closed for the child's run. The caller reopens the year afterwards.
    t.db().Disconnect();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child-cashbook"), t.folder, QString::number(t.y.Year), fromText,
                 toText, QString::number(std::max(m_o.heavyReps, 3)), QString::number(reportNo)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw OrvError(QStringLiteral("the report's process failed: ") +
                       QString::fromUtf8(child.readAllStandardOutput()));
    QHash<QString, QString> v;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        const qsizetype sp = l.indexOf(u' ');
        if (sp > 0) v.insert(l.left(sp), l.mid(sp + 1));
    }
    return v;
}

// Case 9: the payment evidence register (report 6) of a range of payment
// lines composed into recorded pages, in a fresh process, against drawing
// the same strings with a plain painter.
void TBench::PaymentRegisterCase(TYear& t) {
    TDataUtil& db = t.db();
    const QString kinds =
        QStringLiteral("(FLAGS IN (2, 5, 14) OR (FLAGS IN (11, 12) AND RESERV2=4))");
    // As in CashBookEnd, but for the payment kinds: the date of the wanted-th payment line, capped
    // by how many there are.
    const int wanted =
        std::min(m_o.cashbookLines,
                 int(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE ") + kinds)));
    QString toText;
    {
        QSqlQuery q = db.NewQuery();
        q.setForwardOnly(true);
        const QString s = QStringLiteral("SELECT BILLDATE FROM TB_BUDGET WHERE ") + kinds +
                          QStringLiteral(" ORDER BY BILLDATE ROWS %1 TO %1").arg(wanted);
        if (!q.exec(s) || !q.next()) throw OrvError(q.lastError().text());
        toText = q.value(0).toString().trimmed();
    }
    const QString fromText = DateToText(t.y.FirstDay);
    // Counts the payment lines of the range for the printout only. The two dates go into the
    // statement as quoted literals.
    const int rows = int(Scalar(
        db, QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE ") + kinds +
                QStringLiteral(" AND BILLDATE>='%1' AND BILLDATE<='%2'").arg(fromText, toText)));
    const QString name = QStringLiteral("payments_register_%1").arg(m_o.cashbookLines);
    Say(QStringLiteral("[9] payment evidence register %1 .. %2 (%3 lines) composed into recorded "
                       "pages, in a fresh "
                       "process (%4)")
            .arg(fromText, toText)
            .arg(rows)
            .arg(name));
    const QHash<QString, QString> v = ReportInChild(t, fromText, toText, 6);
    auto list = [&](const QString& key) {
        std::vector<double> r;
        for (const QString& s : v.value(key).split(u',', Qt::SkipEmptyParts))
            r.push_back(s.toDouble());
        return r;
    };
    Say(QStringLiteral("    %1 pages, %2 text runs, %3 rules")
            .arg(v.value(QStringLiteral("pages")), v.value(QStringLiteral("texts")),
                 v.value(QStringLiteral("lines"))));
    // The child prints zeros as walk_ms for this report, and they are not read.
    Report(name, TSample{list(QStringLiteral("ours_ms")), list(QStringLiteral("base_ms"))},
           QStringLiteral("<= 2.0"));
    const double composed = v.value(QStringLiteral("hwm_composed_kb")).toDouble() / 1024;
    // The summary peak becomes the child's peak after its first composition.
    g_summary.back().peakMb = composed;
    Say(QStringLiteral(
            "    peak memory of the process after the first composition: %1 MB (goal < 200 MB)")
            .arg(Num(composed, 1)));
    g_extraSummary << QStringLiteral("%1_memory: peak %2 MB").arg(name, Num(composed, 1));
    Reopen(t);
}

// Case 10: the year-end closing of the year into the next one, against the
// same work done directly on the engine: one pass over every line checking
// its stored running values, the carried rows read from the closed year, the
// empty template copied under the new year's name, and the activities, their
// opening lines, the revenue holdings, the accounts with their carry-forward
// rows and the settings written into it in one transaction. The new year is
// removed outside the timing after each run.
void TBench::ClosingCase(TYear& t) {
    TDataUtil& db = t.db();
    const int newYear = t.y.Year + 1;
    const QString name = QStringLiteral("close_year_N%1").arg(t.y.Lines);
    Say(QStringLiteral("[10] year-end closing of the year of %1 lines into %2 (%3)")
            .arg(t.y.Lines)
            .arg(newYear)
            .arg(name));
    // The new year's database in the same installation. It is removed before the first run and
    // after every run of either side.
    const QString target = db.FullDatabaseName(TDatFrm::YearDatabaseName(newYear));
    // The reward and insure records as read from the settings. The baseline maps them to the new
    // IDs of their main activities.
    const qint64 reward = OpeningSettingRecord(t.dm->Settings().Reward);
    const qint64 insure = OpeningSettingRecord(t.dm->Settings().Insure);
    auto removeTarget = [&] {
        QFile::remove(target);
        // A file still present after the remove stops the run.
        if (QFileInfo::exists(target)) throw OrvError(QStringLiteral("cannot remove ") + target);
    };
    removeTarget();
    TClosingSummary summary;
    auto ours = [&] {
        // Only CloseYear is timed; removing the new year is not.
        const double ms =
            Ms([&] { summary = CloseYear(db, t.y.Year, newYear, DefaultClosingHeader(t.y.Year)); });
        removeTarget();
        return ms;
    };

    int baseLines = 0, baseWrong = 0;
    const QString password = DefaultAdminPassword();
    auto base = [&] {
        const QString connection = QStringLiteral("bench-close");
        double ms = 0;
        {
            // n is declared outside Ms, so closing it is not timed.
            QSqlDatabase n;
            ms = Ms([&] {
                // The stored running values, checked in one pass.
                struct TRows {
                    QList<QSqlRecord> mains, subs, accounts, settings;
                    QList<std::pair<qint64, TCashBank>> revenue;
                    QHash<qint64, QString> revenueNames;
                };
                TRows r;
                {
                    // All reads of the closed year run in one transaction of their own, committed
                    // before the new year is made.
                    TTransaction tx(db);
                    // Only the count of stale lines is kept here.
                    baseWrong = StaleLines(db);
                    // What is carried.
                    auto all = [&](const QString& statement, QList<QSqlRecord>& into) {
                        QSqlQuery q = Prepared(db, statement);
                        Exec(q);
                        while (q.next())
                            into << q.record();
                    };
                    all(QStringLiteral("SELECT * FROM TB_REGIS1 ORDER BY ID"), r.mains);
                    all(QStringLiteral("SELECT * FROM TB_REGIS2 ORDER BY ID"), r.subs);
                    all(QStringLiteral("SELECT * FROM TB_BANK ORDER BY BACC, ID"), r.accounts);
                    all(QStringLiteral("SELECT SECTOR, ITEMS, VALS FROM TB_CONFIG WHERE "
                                       "(SECTOR='System' AND ITEMS IN "
                                       "('Company', 'Owner', 'Address', 'BossName', 'Position', "
                                       "'Number', 'Password')) "
                                       "OR (SECTOR='Print' AND ITEMS='Font')"),
                        r.settings);
                    QList<QSqlRecord> kinds;
                    all(QStringLiteral("SELECT ID, RNAME FROM TB_RREWD ORDER BY ID"), kinds);
                    // For each revenue kind, its detail rows, with the ledger line each refers to,
                    // go to RevenuePurses. Its Cash and Bank are what the new year's rows below
                    // hold.
                    for (const QSqlRecord& k : kinds) {
                        QSqlQuery q = Prepared(
                            db, QStringLiteral("SELECT b.RESERV1 AS BD1, b.RESERV2 AS BD2, "
                                               "b.RESERV4, r.FLAGS AS RFLAGS, "
                                               "r.RESERV2 AS RPURSE, r.RECEIVE AS RAMOUNT, r.PAY "
                                               "AS RPAY, r.SAMOUNT AS RSHARE "
                                               "FROM TB_RDETAIL r LEFT OUTER JOIN TB_BUDGET b ON "
                                               "r.RESERV1=b.ID WHERE r.RID=? "
                                               "ORDER BY r.BILLDATE ASC, r.ID ASC"));
                        Exec(q, {k.value(0)});
                        r.revenue.push_back({k.value(0).toLongLong(), RevenuePurses(q)});
                        r.revenueNames.insert(k.value(0).toLongLong(),
                                              k.value(1).toString().trimmed());
                    }
                    tx.Commit();
                }
                // The new year: the empty template under its name, given the
                // layout by its script (the engine's own work for the tables).
                {
                    // The new database is made through the same installation as the closed year
                    // and brought up to date by the migrations. The maker disconnects before the
                    // direct connection opens.
                    auto maker = SameInstallation(db);
                    maker->OpenDatabase(TDatFrm::YearDatabaseName(newYear),
                                        QString::fromLatin1(SchemaScriptResource), true);
                    RunMigrations(*maker);
                    maker->Disconnect();
                }
                n = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
                n.setDatabaseName(target);
                n.setUserName(QStringLiteral("SYSDBA"));
                n.setPassword(password);
                if (!n.open()) throw OrvError(n.lastError().text());
                // Every write into the new year runs in this one transaction, committed inside the
                // timing.
                if (!n.transaction()) throw OrvError(n.lastError().text());
                auto prepared = [&](const QString& statement) {
                    QSqlQuery q(n);
                    q.setForwardOnly(true);
                    if (!q.prepare(statement))
                        throw OrvError(q.lastError().text() + QStringLiteral(" in ") + statement);
                    return q;
                };
                // Builds an insert from a record's field names, leaving ID out so the new year
                // assigns new IDs. A record with ID, R1ID, NAME gives "INSERT INTO T (R1ID,NAME)
                // VALUES (?,?) RETURNING ID".
                auto copyOf = [&](const QString& table, const QSqlRecord& like) {
                    QStringList columns, marks;
                    for (int i = 0; i < like.count(); ++i)
                        if (like.fieldName(i).compare(QLatin1String("ID"), Qt::CaseInsensitive) !=
                            0) {
                            columns << like.fieldName(i);
                            marks << QStringLiteral("?");
                        }
                    return prepared(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                    columns.join(u',') + QStringLiteral(") VALUES (") +
                                    marks.join(u',') + QStringLiteral(") RETURNING ID"));
                };
                // Binds a record's values in the order copyOf listed the fields, skipping ID and
                // replacing any field named in changed (by upper-case name). Returns the new row's
                // ID.
                auto insertCopy = [&](QSqlQuery& q, const QSqlRecord& row,
                                      const QHash<QString, QVariant>& changed) {
                    int at = 0;
                    for (int i = 0; i < row.count(); ++i) {
                        const QString f = row.fieldName(i).toUpper();
                        if (f == QLatin1String("ID")) continue;
                        q.bindValue(at++, changed.contains(f) ? changed.value(f) : row.value(i));
                    }
                    if (!q.exec() || !q.next()) throw OrvError(q.lastError().text());
                    const qint64 id = q.value(0).toLongLong();
                    q.finish();
                    return id;
                };
                // Opening lines take the activity pair, number, date, text and the three purses.
                // Every other column is fixed, with FLAGS set to 7.
                QSqlQuery line = prepared(QStringLiteral(
                    "INSERT INTO TB_BUDGET (R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RECEIVE, DEBT, "
                    "MCODE, MATCH, CASH, BANK, "
                    "GOVEN, RESERV1, RESERV2, RESERV3, RESERV4, FLAGS, MATNAME, FLAGX) VALUES "
                    "(?, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, 0, 0, 0, 0, 7, ' ', 0) RETURNING ID"));
                const TClosingHeader h = DefaultClosingHeader(t.y.Year);
                const QString day = DateToText(h.Date);
                // Positions in r.subs grouped by the main activity they belong to, so each main's
                // sub-activities are found without a search.
                QHash<qint64, QList<int>> subsOf;
                for (int i = 0; i < r.subs.size(); ++i)
                    subsOf[r.subs[i].value(QStringLiteral("R1ID")).toLongLong()] << i;
                baseLines = 0;
                qint64 rewardLine = 0;
                QHash<qint64, qint64> newMains;
                // One opening line per activity, carrying the purses stored on its register row in
                // the closed year. baseLines counts them.
                auto opening = [&](qint64 main, qint64 sub, const QSqlRecord& from) {
                    Exec(line,
                         {Id(main), Id(sub), h.BillNo, day, h.Script,
                          from.value(QStringLiteral("CASH")), from.value(QStringLiteral("BANK")),
                          from.value(QStringLiteral("GOVEN"))});
                    line.next();
                    const qint64 id = line.value(0).toLongLong();
                    line.finish();
                    ++baseLines;
                    return id;
                };
                // Both statements are built from the first record of their list. The empty
                // sub-activity query runs only if some main activity has sub-activities, and then
                // the list is not empty.
                if (!r.mains.isEmpty()) {
                    QSqlQuery insMain = copyOf(QStringLiteral("TB_REGIS1"), r.mains.first());
                    QSqlQuery insSub = r.subs.isEmpty()
                                           ? QSqlQuery()
                                           : copyOf(QStringLiteral("TB_REGIS2"), r.subs.first());
                    for (const QSqlRecord& m : r.mains) {
                        const qint64 n1 = insertCopy(insMain, m, {});
                        const qint64 old = m.value(QStringLiteral("ID")).toLongLong();
                        newMains.insert(old, n1);
                        const QList<int> subs = subsOf.value(old);
                        // A main activity without sub-activities gets its own opening line under
                        // sub 0. The reward activity's line is kept for the revenue rows.
                        if (subs.isEmpty()) {
                            const qint64 id = opening(n1, 0, m);
                            if (old == reward) rewardLine = id;
                            continue;
                        }
                        // Otherwise each sub-activity is copied under the new main ID and gets the
                        // opening line; the main activity itself gets none.
                        for (int i : subs) {
                            const qint64 n2 =
                                insertCopy(insSub, r.subs[i], {{QStringLiteral("R1ID"), Id(n1)}});
                            opening(n1, n2, r.subs[i]);
                        }
                    }
                }
                QSqlQuery kind = prepared(QStringLiteral(
                    "INSERT INTO TB_RREWD (RNAME, BALANCE, FLAGS) VALUES (?, ?, 0) RETURNING ID"));
                QSqlQuery held = prepared(
                    QStringLiteral("INSERT INTO TB_RDETAIL (RID, RNAME, BILLNO, BILLDATE, SCRIPT, "
                                   "RECEIVE, PAY, RESERV1, RESERV2, RESERV3, "
                                   "RESERV4, FLAGS) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 0, 7)"));
                // Each revenue kind gets a register row holding Cash plus Bank, and one held row
                // for each of the two that is not zero (1 for Cash, 2 for Bank). Both point at the
                // reward activity's opening line, which stays 0 if that activity had
                // sub-activities.
                for (const auto& [id, purses] : r.revenue) {
                    const QString kindName = r.revenueNames.value(id);
                    Exec(kind, {kindName, (purses.Cash + purses.Bank).toSqlValue()});
                    kind.next();
                    const qint64 k = kind.value(0).toLongLong();
                    kind.finish();
                    for (const auto& [purse, amount] :
                         {std::pair{1, purses.Cash}, std::pair{2, purses.Bank}})
                        if (!amount.isZero())
                            Exec(held, {Id(k), kindName.left(100), h.BillNo, day, h.Script,
                                        amount.toSqlValue(), Id(rewardLine), purse});
                }
                QSqlQuery bank =
                    prepared(QStringLiteral("INSERT INTO TB_BANK (BACC, BNAME, BALANCE, FLAGS) "
                                            "VALUES (?, ?, ?, 0) RETURNING ID"));
                QSqlQuery carried =
                    prepared(QStringLiteral("INSERT INTO TB_DEPOSIT (BKID, BILLNO, BILLDATE, "
                                            "SCRIPT, RECEIVE, PAY, BALANCE, RESERV) "
                                            "VALUES (?, ?, ?, ?, 0, 0, ?, -1)"));
                const QString firstDay = FiscalYearStartText(newYear);
                // Each account is copied with its balance. One with a non-zero balance also gets a
                // row on the new year's first day with RESERV -1, the negative mark CheckCase
                // reads as a carry-forward row.
                for (const QSqlRecord& a : r.accounts) {
                    const QVariant balance = a.value(QStringLiteral("BALANCE"));
                    Exec(bank, {a.value(QStringLiteral("BACC")).toString().trimmed(),
                                a.value(QStringLiteral("BNAME")).toString().trimmed(), balance});
                    bank.next();
                    const qint64 b = bank.value(0).toLongLong();
                    bank.finish();
                    if (!Money::fromSqlValue(balance).isZero())
                        Exec(carried,
                             {Id(b), h.BillNo, firstDay, QStringLiteral("ยอดยกมา"), balance});
                }
                QSqlQuery setting = prepared(
                    QStringLiteral("INSERT INTO TB_CONFIG (SECTOR, ITEMS, VALS) VALUES (?, ?, ?)"));
                // The selected settings are copied unchanged. Reward and Insure are written with
                // the new IDs of their main activities, or 0 when the old ID was not among them.
                for (const QSqlRecord& c : r.settings)
                    Exec(setting, {c.value(0), c.value(1), c.value(2)});
                Exec(setting, {QStringLiteral("System"), QStringLiteral("Reward"),
                               QString::number(newMains.value(reward))});
                Exec(setting, {QStringLiteral("System"), QStringLiteral("Insure"),
                               QString::number(newMains.value(insure))});
                // The commit is the last timed step.
                if (!n.commit()) throw OrvError(n.lastError().text());
            });
            n.close();
        }
        // removeDatabase runs after n's scope has ended. The new year's file is then removed
        // outside the timing.
        QSqlDatabase::removeDatabase(connection);
        removeTarget();
        return ms;
    };
    const TSample s = Alternate(m_o.heavyReps, ours, base);
    // Ours' figure is the activity count from its closing summary.
    Say(QStringLiteral("    opening lines written: ours %1, baseline %2; stored values found wrong "
                       "by the baseline's check: %3")
            .arg(summary.Activities)
            .arg(baseLines)
            .arg(baseWrong));
    Report(name, s, QStringLiteral("<= 1.5"));
}

// Case 11: the desktop program started on the year until its main window
// shows the ledger of the largest activity, each run a fresh process, against
// a fresh process that connects, reads the activity's lines into a plain
// model and shows them in a plain table (see DesktopChild).
void TBench::DesktopCase(TYear& t) {
    const QString name = QStringLiteral("desktop_open_N%1").arg(t.y.Lines);
    Say(QStringLiteral("[11] the desktop program started until its main window shows activity "
                       "%1/%2 of %3 lines, "
                       "each run a fresh process (%4)")
            .arg(t.y.BigMain)
            .arg(t.y.BigSub)
            .arg(t.y.BigLines)
            .arg(name));
    // The year is recorded as the last one used, so the main window opens it by itself.
    // DesktopChild checks that it did.
    t.dm->WriteLastYear(t.y.Year);
    t.db().Disconnect();
    // The environment is copied after Run set the settings and lock variables, so every child gets
    // them too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program's first start puts a shortcut on the desktop: a private home.
    const QString home = m_root + QStringLiteral("/home");
    QDir().mkpath(home);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    double peakOurs = 0, peakBase = 0;
    int rowsOurs = 0, rowsBase = 0;
    auto run = [&](bool ours) {
        QProcess child;
        child.setProcessEnvironment(env);
        // The offscreen platform's notes on every window; failures come on standard output.
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child-desktop"), t.folder, QString::number(t.y.Year),
                     QString::number(t.y.BigMain), QString::number(t.y.BigSub),
                     ours ? QStringLiteral("ours") : QStringLiteral("base"), t.file});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            throw OrvError(QStringLiteral("the desktop process failed: ") +
                           QString::fromUtf8(child.readAllStandardOutput()));
        QHash<QString, QString> v;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QString l = QString::fromUtf8(line).trimmed();
            const qsizetype sp = l.indexOf(u' ');
            if (sp > 0) v.insert(l.left(sp), l.mid(sp + 1));
        }
        const double peak = v.value(QStringLiteral("hwm_kb")).toDouble() / 1024;
        (ours ? peakOurs : peakBase) = std::max(ours ? peakOurs : peakBase, peak);
        (ours ? rowsOurs : rowsBase) = v.value(QStringLiteral("rows")).toInt();
        return v.value(QStringLiteral("ms")).toDouble();
    };
    // Each round starts one process per side, the order alternating as in every case.
    const TSample s = Alternate(
        m_o.reps, [&] { return run(true); }, [&] { return run(false); });
    Say(QStringLiteral("    rows shown: ours %1, baseline %2; peak memory of a process: ours %3 "
                       "MB, baseline %4 MB")
            .arg(rowsOurs)
            .arg(rowsBase)
            .arg(Num(peakOurs, 1), Num(peakBase, 1)));
    Report(name, s, QStringLiteral("<= 2.0"));
    // After Report, the summary peak becomes the largest peak among ours' processes.
    g_summary.back().peakMb = peakOurs;
    Reopen(t);
}

// Case 6: the cash book of a date range composed into recorded pages, in a
// fresh process, against drawing the same strings with a plain painter.
void TBench::CashBookCase(TYear& t) {
    const QString toText = CashBookEnd(t);
    const QString fromText = DateToText(t.y.FirstDay);
    const QString name = QStringLiteral("cashbook_%1").arg(m_o.cashbookLines);
    Say(QStringLiteral(
            "[6] cash book %1 .. %2 composed into recorded pages, in a fresh process (%3)")
            .arg(fromText, toText, name));
    t.db().Disconnect();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // No report number is passed, so the child composes report 13 and also times the walk.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child-cashbook"), t.folder, QString::number(t.y.Year), fromText,
                 toText, QString::number(std::max(m_o.heavyReps, 3))});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw OrvError(QStringLiteral("the cash book process failed: ") +
                       QString::fromUtf8(child.readAllStandardOutput()));
    QHash<QString, QString> v;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        const qsizetype sp = l.indexOf(u' ');
        if (sp > 0) v.insert(l.left(sp), l.mid(sp + 1));
    }
    auto list = [&](const QString& key) {
        std::vector<double> r;
        for (const QString& s : v.value(key).split(u',', Qt::SkipEmptyParts))
            r.push_back(s.toDouble());
        return r;
    };
    TSample s{list(QStringLiteral("ours_ms")), list(QStringLiteral("base_ms"))};
    const std::vector<double> walk = list(QStringLiteral("walk_ms"));
    Say(QStringLiteral("    %1 rows, %2 pages, %3 text runs, %4 rules")
            .arg(v.value(QStringLiteral("rows")), v.value(QStringLiteral("pages")),
                 v.value(QStringLiteral("texts")), v.value(QStringLiteral("lines"))));
    Report(name, s, QStringLiteral("<= 2.0"));
    const double walkMs = Median(walk);
    // Ours composes from the database, while the baseline draws from pages already in memory. This
    // ratio therefore adds the time of reading the rows to the baseline.
    Say(QStringLiteral("    of ours, reading the rows alone (the book's walk): median %1 ms (%2); "
                       "ours against reading + drawing: ratio %3")
            .arg(Num(walkMs), Runs(walk), Num(Median(s.ours) / (Median(s.base) + walkMs))));
    const double open = v.value(QStringLiteral("hwm_open_kb")).toDouble() / 1024;
    const double composed = v.value(QStringLiteral("hwm_composed_kb")).toDouble() / 1024;
    const double peak = v.value(QStringLiteral("hwm_final_kb")).toDouble() / 1024;
    // The summary takes the peak after the first composition, not hwm_final, which includes the
    // baseline's pictures.
    g_summary.back().peakMb = composed;
    Say(QStringLiteral(
            "    peak memory of the process (VmHWM): %1 MB after opening the year, %2 MB after the "
            "first composition (the report's peak), %3 MB at the end, the baseline's pictures "
            "included (goal < 200 MB)")
            .arg(Num(open, 1), Num(composed, 1), Num(peak, 1)));
    g_extraSummary << QStringLiteral(
                          "%1_memory: peak %2 MB (%3 MB after opening the year, before composing)")
                          .arg(name, Num(composed, 1), Num(open, 1));
    Reopen(t);
}

int TBench::Run() {
    // QTemporaryDir replaces the X's with a unique suffix. Under --dir, the folder goes inside the
    // folder given.
    QTemporaryDir tmp(m_o.dir.isEmpty() ? QDir::tempPath() + QStringLiteral("/orv_bench-XXXXXX")
                                        : m_o.dir + QStringLiteral("/orv_bench-XXXXXX"));
    if (!tmp.isValid()) {
        Say(QStringLiteral("cannot create a temporary folder"));
        return 1;
    }
    // With --keep the folder is left after the run, and its path is printed at the end.
    tmp.setAutoRemove(!m_o.keep);
    m_root = tmp.path();
    // The installation settings and the engine's lock folder of this run only
    // (inherited by the cash book's process).
    qputenv("ORVANTA_SETTINGS", QFile::encodeName(m_root + QStringLiteral("/settings.ini")));
    QDir().mkpath(m_root + QStringLiteral("/fblock"));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(m_root + QStringLiteral("/fblock")));

    QFile loadavg(QStringLiteral("/proc/loadavg"));
    // The first three fields of /proc/loadavg, or "?" where the file cannot be read.
    const QString load = loadavg.open(QIODevice::ReadOnly)
                             ? QString::fromLatin1(loadavg.readAll()).section(u' ', 0, 2)
                             : QStringLiteral("?");
    Say(QStringLiteral("orv_bench: year of %1 lines, cash book of %2 rows, %3 rounds (%4 for "
                       "whole-year cases), "
                       "forced writes %5; %6 processors, load %7; data in %8")
            .arg(m_o.lines)
            .arg(m_o.cashbookLines)
            .arg(m_o.reps)
            .arg(m_o.heavyReps)
            .arg(m_o.asyncWrites ? QStringLiteral("off") : QStringLiteral("on"))
            .arg(QThread::idealThreadCount())
            .arg(load, m_root));
    try {
        std::pair<double, double> full{0, 0};
        // Every case number is listed, so any choice builds the full year. Case 7 also needs it
        // for the full-size half of its scaling.
        const QSet<int> onBig = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        // & on two QSets is their intersection.
        if (!(m_o.cases & onBig).isEmpty()) {
            TYear year;
            MakeYear(year, m_o.lines, QStringLiteral("year-%1").arg(m_o.lines));
            ResetPeak(); // the build of the year is no case
            // Cases run in this order, whatever order --cases gave.
            if (m_o.cases.contains(1)) {
                SaveCase(year, false, year.y.SmallMain, year.y.SmallSub, year.y.SmallLines);
                SaveCase(year, false, year.y.BigMain, year.y.BigSub, year.y.BigLines);
            }
            if (m_o.cases.contains(2)) {
                SaveCase(year, true, year.y.SmallMain, year.y.SmallSub, year.y.SmallLines);
                SaveCase(year, true, year.y.BigMain, year.y.BigSub, year.y.BigLines);
            }
            if (m_o.cases.contains(12)) {
                DeleteCase(year, year.y.SmallMain, year.y.SmallSub, year.y.SmallLines);
                DeleteCase(year, year.y.BigMain, year.y.BigSub, year.y.BigLines);
            }
            // Choosing case 7 alone also runs case 3's recomputation, whose medians become the
            // full-size half of the scaling.
            if (m_o.cases.contains(3) || m_o.cases.contains(7))
                full = RecalcCase(year, 3, QStringLiteral("recalc_all_N%1").arg(year.y.Lines),
                                  QStringLiteral("<= 1.5"));
            if (m_o.cases.contains(4)) CheckCase(year);
            if (m_o.cases.contains(5)) OpenCase(year);
            if (m_o.cases.contains(6)) CashBookCase(year);
            if (m_o.cases.contains(8)) CashBookSheetCase(year);
            if (m_o.cases.contains(9)) PaymentRegisterCase(year);
            if (m_o.cases.contains(10)) ClosingCase(year);
            if (m_o.cases.contains(11)) DesktopCase(year);
            if (m_o.cases.contains(13)) FindCase(year);
            year.db().Disconnect();
        }
        if (m_o.cases.contains(7)) {
            TYear small;
            // A year with a fifth of the lines. Its build is excluded from the peaks as well.
            MakeYear(small, m_o.lines / 5, QStringLiteral("year-%1").arg(m_o.lines / 5));
            ResetPeak();
            const auto fifth =
                RecalcCase(small, 7, QStringLiteral("recalc_all_N%1").arg(small.y.Lines),
                           QStringLiteral("<= 1.5"));
            // Not a case of its own: the summary keeps it out.
            g_summary.pop_back();
            Say(QStringLiteral("[7] scaling of the full recomputation: %1 lines against %2 lines "
                               "(goal: ratio near 5)")
                    .arg(m_o.lines)
                    .arg(small.y.Lines));
            Say(QStringLiteral("    ours %1 ms against %2 ms: ratio %3; the baseline's own: %4 ms "
                               "against %5 ms: ratio %6")
                    .arg(Num(full.first), Num(fifth.first), Num(full.first / fifth.first),
                         Num(full.second), Num(fifth.second), Num(full.second / fifth.second)));
            // The scaling line puts ours' two medians in its ours and baseline fields, so its
            // ratio is full-size time over fifth-size time. With 50,000 and 10,000 lines, a
            // recomputation that grows linearly gives about 5. Its peak stays -1 and is not
            // printed.
            g_summary.push_back(
                {QStringLiteral("recalc_scaling_N%1_over_N%2").arg(m_o.lines).arg(small.y.Lines),
                 full.first, fifth.first, QStringLiteral("near 5")});
            small.db().Disconnect();
        }
    } catch (const OrvError& e) {
        // Any OrvError from a case ends the whole run with exit code 1 and no summary.
        Say(QStringLiteral("orv_bench: ") + e.message());
        return 1;
    }
    Say(QString());
    Say(QStringLiteral("== summary (ms; for the scaling line, \"baseline\" is ours on the year of "
                       "a fifth of the lines) =="));
    // Ratios are recomputed from the stored medians, 0 when the baseline median is 0. A negative
    // peak is left off the line.
    for (const TSummary& s : g_summary)
        Say(QStringLiteral("%1: ours %2 baseline %3 ratio %4 goal %5%6")
                .arg(s.name, Num(s.ours), Num(s.base), Num(s.base > 0 ? s.ours / s.base : 0),
                     s.goal,
                     s.peakMb >= 0 ? QStringLiteral(" peak %1 MB").arg(Num(s.peakMb, 1))
                                   : QString()));
    for (const QString& s : g_extraSummary)
        Say(s);
    if (m_o.keep) Say(QStringLiteral("data kept in ") + m_root);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Without a platform chosen, the offscreen one lets windows be made on a machine with no
    // display. An explicit QT_QPA_PLATFORM is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Taken before QApplication, so the desktop child's time includes creating the application.
    const auto started = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The three child modes are chosen by the first argument, before any option parsing, and get
    // the remaining arguments.
    if (args.value(0) == QLatin1String("--child-desktop"))
        return DesktopChild(args.mid(1), started);
    if (args.value(0) == QLatin1String("--child-cashbook")) return CashBookChild(args.mid(1));
    if (args.value(0) == QLatin1String("--child-cashbook-sheet"))
        return CashBookSheetChild(args.mid(1));
    TOptions o;
    // --help anywhere prints the usage on standard output and exits with 0. Options that fail to
    // parse print it on standard error and exit with 2.
    if (args.contains(QStringLiteral("--help")) || !Parse(args, o)) {
        std::fputs(kUsage, args.contains(QStringLiteral("--help")) ? stdout : stderr);
        return args.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    return TBench(o).Run();
}
