/*
 * Walks the period's cash rows of TB_BUDGET as two date-ordered cursors, one of receipts and one
 * of payments, and hands them out in blocks of one date per side, keeping the running totals the
 * cash book prints. The constructor sums every row from the fiscal year's start up to the period's
 * first date into those totals and opens both cursors. A caller goes NextBlock, then StartReceipts
 * and NextReceipt until it returns false, then StartPayments and NextPayment, then EndBlock.
 * EndBlock takes any step the caller skipped, so every block still moves both cursors past its
 * date. Each block opens by folding the totals into one carried balance and closes by adding its
 * own sums to them.
 */
#include "reports/cashbookwalk.h"

#include "common/thai.h"
#include "data/datamodule.h"
#include "ledger/ledger.h"
#include "reports/reportsql.h"

// Date text given to an exhausted list; the walk relies on it comparing after real date texts, so
// the list that still holds rows wins the date comparisons in StartReceipts and StartPayments.
const QString TCashBookWalk::Exhausted = QStringLiteral("99999999");

namespace {

// SQL conditions on FLAGS that pick the receipt rows and the payment rows; FLAGS 11 and 12 rows
// fall on the receipt side with RESERV2 1 and on the payment side with RESERV2 4, the same RESERV2
// values ReadBalanceBefore splits on.
const QString kReceiptKinds =
    QStringLiteral("((FLAGS=1) OR (FLAGS=7) OR (FLAGS=8) OR (FLAGS=13) "
                   "OR ((FLAGS=6) AND (RESERV1=0)) OR ((FLAGS=11) AND (RESERV2=1)) "
                   "OR ((FLAGS=12) AND (RESERV2=1)))");
const QString kPaymentKinds =
    QStringLiteral("((FLAGS=2) OR (FLAGS=5) OR (FLAGS=14) OR ((FLAGS=11) AND (RESERV2=4)) "
                   "OR ((FLAGS=12) AND (RESERV2=4)))");

// Date texts enter the SQL as quoted literals.
QString Quote(const QString& text) {
    return u'\'' + text + u'\'';
}

} // namespace

QString CashBookPaymentKinds() {
    return kPaymentKinds;
}

TCashBookWalk::TCashBookWalk(TDataUtil& db, const QDate& from, const QDate& to,
                             qint64 revenueActivity)
    : m_revenue(revenueActivity) {
    // The opening totals run from the start of the fiscal year that holds from, so a period
    // starting mid-year carries in everything earlier in that year.
    m_yearStart = FiscalYearStartText(TDatFrm::FiscalYearOf(from));
    const QString f = DateToText(from);
    const QString t = DateToText(to);
    ReadBalanceBefore(db, f);

    const QString range = QStringLiteral("FROM TB_BUDGET WHERE (BILLDATE>=") + Quote(f) +
                          QStringLiteral(") AND (BILLDATE<=") + Quote(t) + QStringLiteral(") AND ");
    const QString order = QStringLiteral(" ORDER BY BILLDATE ASC, ID ASC");
    // The counts use the same conditions as the cursors, so they match the rows the walk steps
    // over, shown or not, and each of those rows fires OnRow once.
    m_receiptCount = CountRows(db, range + kReceiptKinds);
    m_paymentCount = CountRows(db, range + kPaymentKinds);
    m_receipts = std::make_unique<TRowCursor>(db, QStringLiteral("SELECT * ") + range +
                                                      kReceiptKinds + order);
    m_payments = std::make_unique<TRowCursor>(db, QStringLiteral("SELECT * ") + range +
                                                      kPaymentKinds + order);
    m_receiptDate = CurrentDate(*m_receipts);
    m_paymentDate = CurrentDate(*m_payments);
}

TCashBookWalk::~TCashBookWalk() = default;

void TCashBookWalk::ReadBalanceBefore(TDataUtil& db, const QString& from) {
    // Rows before the period are only summed, so their order matters only for when the limit check
    // fires.
    TRowCursor c(db, QStringLiteral("SELECT * FROM TB_BUDGET WHERE (BILLDATE>=") +
                         Quote(m_yearStart) + QStringLiteral(") AND (BILLDATE<") + Quote(from) +
                         QStringLiteral(") ORDER BY BILLNO ASC, ID ASC"));
    const QString RECEIVE = QStringLiteral("RECEIVE"), RESERV4 = QStringLiteral("RESERV4");
    for (; c.Valid(); c.Next()) {
        const bool revenue = c.Int(QStringLiteral("R1ID")) == m_revenue;
        const Money r4 = c.Amount(RESERV4);
        switch (c.Int(QStringLiteral("FLAGS"))) {
        case bfReceipt: {
            const Money receive = c.Amount(RECEIVE);
            // A receipt with no RECEIVE counts its RESERV4 in R.
            m_t.R += receive.isZero() ? r4 : receive;
            (revenue ? m_t.Rrev : m_t.Roff) += receive;
            break;
        }
        case bfPayment:
            m_t.P += r4;
            (revenue ? m_t.Prev : m_t.Poff) += r4;
            break;
        case bfRepayment:
            // Counted only when RESERV1 is 0, and into R alone, with no revenue or off-budget
            // split.
            if (c.Int(QStringLiteral("RESERV1")) == 0) m_t.R += r4;
            break;
        case bfOpening: {
            // An opening row adds its cash, bank and GOVEN amounts together, all on the receipt
            // side.
            const Money t = c.Amount(QStringLiteral("CASH")) + c.Amount(QStringLiteral("BANK")) +
                            c.Amount(QStringLiteral("GOVEN"));
            m_t.R += t;
            (revenue ? m_t.Rrev : m_t.Roff) += t;
            break;
        }
        case bfGuarantee:
        case bfRevenue: {
            // Here the split follows the kind of row, not the activity: revenue rows go to the
            // revenue totals and guarantee rows off-budget; RESERV2 values other than 1 and 4 add
            // nothing.
            const bool isRevenue = c.Int(QStringLiteral("FLAGS")) == bfRevenue;
            const qint64 subKind = c.Int(QStringLiteral("RESERV2"));
            if (subKind == 1) {
                m_t.R += r4;
                (isRevenue ? m_t.Rrev : m_t.Roff) += r4;
            } else if (subKind == 4) {
                m_t.P += r4;
                (isRevenue ? m_t.Prev : m_t.Poff) += r4;
            }
            break;
        }
        default:
            break;
        }
        // Checked after each row, together with the balance R minus P.
        c.RequireWithinLimit({m_t.R, m_t.P, m_t.Rrev, m_t.Roff, m_t.Prev, m_t.Poff, m_t.R - m_t.P});
    }
}

QString TCashBookWalk::CurrentDate(const TRowCursor& list) const {
    return list.Valid() ? list.Text(QStringLiteral("BILLDATE")) : Exhausted;
}

// Returns false once both cursors are spent. Example of the carry: totals R 1,000 and P 400 become
// R 600 with everything else zero and CarriedIn set; R 500 and P 500 carry a balance of 0; only a
// zero sum of R and P, as when no earlier rows were read, carries nothing.
bool TCashBookWalk::NextBlock() {
    if (m_inBlock) EndBlock();
    if (!m_receipts->Valid() && !m_payments->Valid()) return false;
    m_inBlock = true;
    m_carriedIn = false;
    if (!(m_t.R + m_t.P).isZero()) {
        m_t.R = m_t.R - m_t.P;
        m_t.P = m_t.Rrev = m_t.Roff = m_t.Prev = m_t.Poff = Money();
        m_carriedIn = true;
    }
    m_receiptSums = TCashBookSums();
    m_paymentSums = TCashBookSums();
    // Each list that still has rows starts the block at its current row's
    // date; a side whose rows were all taken moves on to its next date.
    m_receiptDate = CurrentDate(*m_receipts);
    m_paymentDate = CurrentDate(*m_payments);
    m_blockReceiptDate.clear();
    m_blockPaymentDate.clear();
    m_receiptSide = m_paymentSide = false;
    return true;
}

// Receipts open a block only when no side has started yet and the receipt date is not later than
// the payment date. Example: receipts on 01 with payments on 02 give a receipts-only block; both
// lists on 01 give both sides.
bool TCashBookWalk::StartReceipts() {
    if (!m_inBlock || m_receiptSide || m_paymentSide) return false;
    if (!m_receipts->Valid() || m_receiptDate > m_paymentDate) return false;
    m_receiptSide = true;
    m_blockReceiptDate = m_receiptDate;
    return true;
}

bool TCashBookWalk::NextReceipt(TCashBookRow& row) {
    if (!m_receiptSide || m_paymentSide) return false;
    const bool got = NextOf(*m_receipts, m_blockReceiptDate, true, row);
    // Exhausted is set only when the cursor ran out; otherwise m_receiptDate keeps the block's
    // date, which StartPayments then compares against.
    if (!got && !m_receipts->Valid()) m_receiptDate = Exhausted;
    return got;
}

bool TCashBookWalk::StartPayments() {
    if (!m_inBlock || m_paymentSide) return false;
    // Draining here means the remaining receipt rows still count in the block's sums, even if the
    // caller stopped reading them early.
    if (m_receiptSide) {
        // The receipt side ends here: pass over what the caller left of it.
        TCashBookRow rest;
        while (NextReceipt(rest)) {
        }
    }
    // Payments join only on a date not later than the receipt one. Example: with receipts at 01
    // and more receipts after them, payments at 02 wait for the next block.
    if (!m_payments->Valid() || m_paymentDate > m_receiptDate) return false;
    m_paymentSide = true;
    m_blockPaymentDate = m_paymentDate;
    return true;
}

bool TCashBookWalk::NextPayment(TCashBookRow& row) {
    if (!m_paymentSide) return false;
    const bool got = NextOf(*m_payments, m_blockPaymentDate, false, row);
    if (!got && !m_payments->Valid()) m_paymentDate = Exhausted;
    return got;
}

bool TCashBookWalk::NextOf(TRowCursor& list, const QString& date, bool receipts,
                           TCashBookRow& row) {
    // Rows the book does not show are passed over here, still stepping the cursor and OnRow, so a
    // false return means this list's rows for the block date are used up.
    while (list.Valid() && list.Text(QStringLiteral("BILLDATE")) == date) {
        const int flags = int(list.Int(QStringLiteral("FLAGS")));
        const Money r4 = list.Amount(QStringLiteral("RESERV4"));
        // A receipt-kind row shows even with RESERV4 zero, because its money is in RECEIVE;
        // opening rows never show.
        const bool shown = receipts ? ((!r4.isZero() && flags != bfOpening) || flags == bfReceipt)
                                    : (!r4.isZero() && flags != bfOpening);
        if (shown) {
            row = TCashBookRow();
            row.Id = list.Int(QStringLiteral("ID"));
            row.Flags = flags;
            row.Main = list.Int(QStringLiteral("R1ID"));
            row.DateText = date;
            row.BillNo = list.Text(QStringLiteral("BILLNO"));
            row.Script = list.Text(QStringLiteral("SCRIPT"));
            if (receipts && flags == bfReceipt) {
                // Receipts are off-budget money whatever the activity.
                row.Cash = list.Amount(QStringLiteral("RECEIVE"));
                row.OffBudget = row.Cash;
            } else {
                row.Cash = r4;
                (row.Main == m_revenue ? row.Revenue : row.OffBudget) = r4;
            }
            TCashBookSums& s = receipts ? m_receiptSums : m_paymentSums;
            s.Cash += row.Cash;
            s.Revenue += row.Revenue;
            s.OffBudget += row.OffBudget;
            // The block's totals and the balance it carries, as they will be printed.
            const TCashBookSums& r = m_receiptSums;
            const TCashBookSums& p = m_paymentSums;
            // Besides the block's own sums, this checks what Closing will print once EndBlock has
            // run, namely m_t plus this block's sums, and the balance.
            list.RequireWithinLimit({s.Cash, s.Revenue, s.OffBudget, m_t.R + r.Cash,
                                     m_t.Rrev + r.Revenue, m_t.Roff + r.OffBudget, m_t.P + p.Cash,
                                     m_t.Prev + p.Revenue, m_t.Poff + p.OffBudget,
                                     m_t.R + r.Cash - m_t.P - p.Cash});
        }
        list.Next();
        if (OnRow) OnRow();
        // The cursor has already moved past the row being returned.
        if (shown) return true;
    }
    return false;
}

// The sums go into m_t last, after both sides are drained, so totals read afterwards include every
// row of the block; setting m_inBlock false makes the EndBlock call inside the next NextBlock do
// nothing.
void TCashBookWalk::EndBlock() {
    if (!m_inBlock) return;
    // Sides the caller did not ask for are taken all the same, so that every
    // block moves the walk on.
    if (!m_receiptSide && !m_paymentSide) StartReceipts();
    // StartPayments also drains what is left of the receipt side, even when payments do not join
    // this block.
    if (!m_paymentSide) StartPayments();
    if (m_paymentSide) {
        TCashBookRow rest;
        while (NextPayment(rest)) {
        }
    }
    m_inBlock = false;
    m_t.R += m_receiptSums.Cash;
    m_t.Rrev += m_receiptSums.Revenue;
    m_t.Roff += m_receiptSums.OffBudget;
    m_t.P += m_paymentSums.Cash;
    m_t.Prev += m_paymentSums.Revenue;
    m_t.Poff += m_paymentSums.OffBudget;
}
