// The contract-guarantee register on a real year database: the ledger lines
// every booking writes, the guarantee activity's purses after each receipt,
// send, take-back, return, edit and delete, the refusals (nothing written),
// a guarantee carried in as an opening balance, and that every stored
// balance equals a full recomputation afterwards. Built once per engine
// (embedded, Firebird server, MariaDB server).

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/config.h"
#include "data/datautil.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"
#include "registers/guarantees.h"

#include <QTest>

namespace {

using P = LedgerYear::P;

LedgerYear* g_year = nullptr;
int g_case = 0;

const QDate kContract(2025, 11, 5); // 5 Nov 2568

// Each case books on a guarantee activity of its own: the setting Insure
// is pointed at a fresh main activity.
struct World {
    LedgerYear& y;
    qint64 main = 0;
    qint64 openingLine = 0;
    QList<qint64> ids; // the guarantees of the case, in the order made
    World() : y(*g_year) {
        ++g_case;
        main = y.AddMain(QStringLiteral("เงินประกันสัญญา %1").arg(g_case));
        TConfig(y.db()).WriteInteger(QStringLiteral("System"), QStringLiteral("Insure"), main);
    }
    TGuarantee make(Money amount, int state, int n) const {
        TGuarantee g;
        g.BillNo = QStringLiteral("สัญญา %1/2569").arg(n);
        g.Date = kContract.addDays(n);
        g.From = g.Date;
        g.Until = g.Date.addMonths(6);
        g.Party = QStringLiteral("หจก.ผู้รับจ้าง %1").arg(n);
        g.Amount = amount;
        g.Kind = gkCash;
        g.State = state;
        return g;
    }
    // A guarantee carried in as an opening balance: the activity's opening
    // line holds lineAmount in cash (state 0/1) or with the parent agency.
    qint64 opening(Money amount, int state, Money lineAmount) {
        openingLine = y.Opening({main, 0}, state == gsDeposited ? Money() : lineAmount, Money(),
                                state == gsDeposited ? lineAmount : Money());
        const qint64 id = y.insert("TB_INSURE", {{"R1ID", main},
                                                 {"R2ID", 0},
                                                 {"BID", openingLine},
                                                 {"BILLNO", "ยกมา 1"},
                                                 {"BILLDATE", "25680915"},
                                                 {"SCRIPT", "บริษัทยกมา จำกัด"},
                                                 {"RECEIVE", QVariant::fromValue(amount)},
                                                 {"PAY", 0},
                                                 {"SDATE", "25680915"},
                                                 {"EDATE", "25690915"},
                                                 {"TBILL", 1},
                                                 {"RESERV", state},
                                                 {"RESERV2", 7}});
        ids << id;
        return id;
    }
    // Runs one step: "new:AMOUNT:STATE[:DATE]", "open:AMOUNT:STATE[:LINEAMOUNT]",
    // "move:N", "return:N[:DATE]", "edit:N:AMOUNT", "redate:N:DATE", "delete:N"
    // (N 1-based, dates as 2026-05-20).
    void step(const QString& s) {
        const QStringList p = s.split(QLatin1Char(':'));
        const QString op = p[0];
        auto n = [&] { return ids.value(p[1].toInt() - 1, 999999); };
        auto date = [&](int k, const QDate& otherwise) {
            return p.size() > k ? QDate::fromString(p[k], Qt::ISODate) : otherwise;
        };
        if (op == QLatin1String("new")) {
            TGuarantee g = make(Amt(p[1].toLatin1()), p[2].toInt(), ids.size() + 1);
            g.Date = date(3, g.Date);
            ids << SaveGuarantee(y.db(), LedgerYear::Year, g);
        } else if (op == QLatin1String("open")) {
            const Money a = Amt(p[1].toLatin1());
            opening(a, p[2].toInt(), p.size() > 3 ? Amt(p[3].toLatin1()) : a);
        } else if (op == QLatin1String("move")) {
            MoveGuarantee(y.db(), n());
        } else if (op == QLatin1String("return")) {
            ReturnGuarantee(y.db(), LedgerYear::Year, n(), QStringLiteral("ถอน %1").arg(p[1]),
                            date(2, kContract.addMonths(7)));
        } else if (op == QLatin1String("edit")) {
            TGuarantee g = *LoadGuarantee(y.db(), n());
            g.Amount = Amt(p[2].toLatin1());
            SaveGuarantee(y.db(), LedgerYear::Year, g);
        } else if (op == QLatin1String("redate")) {
            TGuarantee g = *LoadGuarantee(y.db(), n());
            g.Date = date(2, QDate());
            SaveGuarantee(y.db(), LedgerYear::Year, g);
        } else if (op == QLatin1String("delete")) {
            DeleteGuarantee(y.db(), n());
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + s));
        }
    }
    QString states() {
        QStringList l;
        for (qint64 id : ids) {
            std::optional<TGuarantee> g = LoadGuarantee(y.db(), id);
            l << (g ? QString::number(g->State) : QStringLiteral("-"));
        }
        return l.join(QLatin1Char(','));
    }
    qint64 lines() {
        return y.count(
            QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=11 AND R1ID=%1").arg(main));
    }
    P purses() { return y.regis(1, main); }
    QStringList problems() { return y.orphans() + y.differences(); }
};

P Pu(const char* cash, const char* goven) {
    return P{Amt(cash), Money(), Amt(goven)};
}

} // namespace

class TstGuarantees : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        LEDGER_SELECT_ENGINE();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
        LEDGER_STOP_ENGINE();
    }
    void bookings_data();
    void bookings();
    void refusals_data();
    void refusals();
    void linesOfEveryMovement();
    void editMovesEveryLine();
    void editOfOpeningGuaranteeKeepsTheOpeningLine();
    void deleteRemovesOnlyItsOwnLines();
    void heldTotal();
    void undatedGuaranteeIsDatedInTheYear();
    void failureHalfWayLeavesNothing();

private:
    std::unique_ptr<LedgerYear> m_year;
};

void TstGuarantees::bookings_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<P>("purses");
    QTest::addColumn<QString>("states");
    QTest::addColumn<int>("lines");
    QTest::newRow("received in cash") << "new:5000:1" << Pu("5000", "0") << "1" << 1;
    QTest::newRow("state unknown is held in cash")
        << "new:1200.50:0" << Pu("1200.50", "0") << "0" << 1;
    QTest::newRow("sent on at once") << "new:5000:2" << Pu("0", "5000") << "2" << 1;
    QTest::newRow("sent later") << "new:5000:1 move:1" << Pu("0", "5000") << "2" << 2;
    QTest::newRow("unknown state is offered the send")
        << "new:700:0 move:1" << Pu("0", "700") << "2" << 2;
    QTest::newRow("sent and taken back")
        << "new:5000:1 move:1 move:1" << Pu("5000", "0") << "1" << 3;
    QTest::newRow("returned from cash") << "new:5000:1 return:1" << Pu("0", "0") << "3" << 2;
    QTest::newRow("unknown state returned from cash")
        << "new:300:0 return:1" << Pu("0", "0") << "3" << 2;
    QTest::newRow("returned from the parent agency")
        << "new:5000:2 return:1" << Pu("0", "0") << "3" << 2;
    QTest::newRow("taken back then returned")
        << "new:5000:1 move:1 move:1 return:1" << Pu("0", "0") << "3" << 4;
    QTest::newRow("three guarantees, one returned")
        << "new:5000:1 new:2500:2 new:1000.25:1 return:1" << Pu("1000.25", "2500") << "3,2,1" << 4;
    QTest::newRow("amount raised") << "new:5000:1 edit:1:6000" << Pu("6000", "0") << "1" << 1;
    QTest::newRow("amount of a sent guarantee changed")
        << "new:5000:1 move:1 edit:1:4000" << Pu("0", "4000") << "2" << 2;
    QTest::newRow("amount changed after taking back")
        << "new:5000:1 move:1 move:1 edit:1:4500" << Pu("4500", "0") << "1" << 3;
    QTest::newRow("delete a held guarantee")
        << "new:5000:1 new:300:1 delete:1" << Pu("300", "0") << "-,1" << 1;
    QTest::newRow("delete a returned guarantee")
        << "new:5000:2 return:1 delete:1" << Pu("0", "0") << "-" << 0;
    QTest::newRow("opening guarantee held") << "open:4000:1" << Pu("4000", "0") << "1" << 0;
    QTest::newRow("opening guarantee sent") << "open:4000:1 move:1" << Pu("0", "4000") << "2" << 1;
    QTest::newRow("opening guarantee returned")
        << "open:4000:1 return:1" << Pu("0", "0") << "3" << 1;
    QTest::newRow("opening guarantee with the parent agency returned")
        << "open:4000:2 return:1" << Pu("0", "0") << "3" << 1;
    QTest::newRow("opening guarantee and a new one")
        << "open:4000:2 new:1500:1 move:1 return:2" << Pu("4000", "0") << "1,3" << 3;
}

void TstGuarantees::bookings() {
    QFETCH(QString, steps);
    QFETCH(P, purses);
    QFETCH(QString, states);
    QFETCH(int, lines);
    World w;
    for (const QString& s : steps.split(QLatin1Char(' '))) {
        try {
            w.step(s);
        } catch (const OrvError& e) {
            QFAIL(qPrintable(s + QStringLiteral(": ") + e.message()));
        }
    }
    QCOMPARE(w.purses(), purses);
    QCOMPARE(w.states(), states);
    QCOMPARE(int(w.lines()), lines);
    QCOMPARE(w.problems(), QStringList());
}

void TstGuarantees::refusals_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("message");
    QTest::newRow("no amount") << ""
                               << "new:0:1" << GuaranteeNoAmount;
    QTest::newRow("negative amount") << ""
                                     << "new:-5:1" << GuaranteeNegative;
    QTest::newRow("returned twice") << "new:5000:1 return:1"
                                    << "return:1" << GuaranteeAlreadyReturned;
    QTest::newRow("sending a returned guarantee") << "new:5000:1 return:1"
                                                  << "move:1" << GuaranteeAlreadyReturned;
    QTest::newRow("amount of a returned guarantee") << "new:5000:1 return:1"
                                                    << "edit:1:4000" << GuaranteeAlreadyReturned;
    QTest::newRow("edit to no amount") << "new:5000:1"
                                       << "edit:1:0" << GuaranteeNoAmount;
    QTest::newRow("amount of an opening guarantee") << "open:4000:1"
                                                    << "edit:1:4500" << GuaranteeOpeningAmount;
    QTest::newRow("deleting an opening guarantee") << "open:4000:1"
                                                   << "delete:1" << GuaranteeOpeningDelete;
    QTest::newRow("returning more than cash holds")
        << "open:4000:1:3000"
        << "return:1" << GuaranteeOverHeld(B(3000), B(4000));
    QTest::newRow("returning more than the parent agency holds")
        << "open:4000:2:1000"
        << "return:1" << GuaranteeOverHeld(B(1000), B(4000));
    QTest::newRow("sending more than cash holds")
        << "open:4000:1:3999.99"
        << "move:1" << GuaranteeOverHeld(Amt("3999.99"), B(4000));
    QTest::newRow("missing guarantee") << ""
                                       << "return:1" << GuaranteeMissing;
    QTest::newRow("deleting a missing guarantee") << ""
                                                  << "delete:1" << GuaranteeMissing;
    // Every line of a guarantee is dated in the open year.
    const QString outside = DateOutsideYearMessage(LedgerYear::Year);
    QTest::newRow("contract before the year") << ""
                                              << "new:5000:1:2025-09-30" << outside;
    QTest::newRow("contract after the year") << ""
                                             << "new:5000:2:2026-10-01" << outside;
    QTest::newRow("contract moved out of the year") << "new:5000:1"
                                                    << "redate:1:2025-09-30" << outside;
    QTest::newRow("returned after the year") << "new:5000:1"
                                             << "return:1:2026-10-01" << outside;
}

void TstGuarantees::refusals() {
    QFETCH(QString, steps);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    World w;
    for (const QString& s : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        w.step(s);
    const QStringList before = w.y.snapshot();
    try {
        w.step(refused);
        QFAIL("the step was not refused");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(w.y.snapshot(), before);
}

void TstGuarantees::linesOfEveryMovement() {
    World w;
    LedgerYear& y = w.y;
    const qint64 id = SaveGuarantee(y.db(), LedgerYear::Year, w.make(B(5000), gsHeld, 1));
    const TGuarantee g = *LoadGuarantee(y.db(), id);
    QCOMPARE(g.BillNo, QStringLiteral("สัญญา 1/2569"));
    QCOMPARE(g.Date, kContract.addDays(1));
    QCOMPARE(g.Until, kContract.addDays(1).addMonths(6));
    QCOMPARE(g.Party, QStringLiteral("หจก.ผู้รับจ้าง 1"));
    QCOMPARE(g.Amount, B(5000));
    QVERIFY(!g.Opening);
    QCOMPARE(y.value("TB_INSURE", id, "RESERV2").toInt(), 1);
    QCOMPARE(y.value("TB_INSURE", id, "R1ID").toLongLong(), w.main);
    const qint64 receipt = g.Line;
    auto text = [&](qint64 line, const char* c) {
        return y.value("TB_BUDGET", line, c).toString().trimmed();
    };
    auto num = [&](qint64 line, const char* c) { return y.value("TB_BUDGET", line, c).toInt(); };
    QCOMPARE(text(receipt, "BILLNO"), QStringLiteral("สัญญา 1/2569"));
    QCOMPARE(text(receipt, "BILLDATE"), QStringLiteral("25681106"));
    QCOMPARE(text(receipt, "SCRIPT"), QStringLiteral("รับประกันสัญญา เลขที่ สัญญา 1/2569 ลว.6 พ.ย.68"));
    QCOMPARE(num(receipt, "FLAGS"), 11);
    QCOMPARE(num(receipt, "R1ID"), int(w.main));
    QCOMPARE(num(receipt, "R2ID"), 0);
    QCOMPARE(num(receipt, "RESERV1"), 1);
    QCOMPARE(num(receipt, "RESERV2"), 1);
    QCOMPARE(num(receipt, "RESERV3"), int(id));
    QCOMPARE(y.money("TB_BUDGET", receipt, "RECEIVE"), B(5000));
    QCOMPARE(y.money("TB_BUDGET", receipt, "RESERV4"), B(5000));

    const qint64 send = MoveGuarantee(y.db(), id);
    QCOMPARE(text(send, "SCRIPT"), QStringLiteral("ส่งสัญญา เลขที่ สัญญา 1/2569 ลว.6 พ.ย.68 ฝากต้นสังกัด"));
    QCOMPARE(text(send, "BILLDATE"), QStringLiteral("25681106"));
    QCOMPARE(num(send, "RESERV2"), 2);
    QCOMPARE(num(send, "RESERV3"), int(id));
    QCOMPARE(y.money("TB_BUDGET", send, "RESERV4"), B(5000));
    QCOMPARE(y.money("TB_BUDGET", send, "RECEIVE"), Money());
    QCOMPARE(y.line(send), (P{Money(), Money(), B(5000)}));

    const qint64 back = MoveGuarantee(y.db(), id);
    QCOMPARE(text(back, "SCRIPT"),
             QStringLiteral("ถอนสัญญา เลขที่ สัญญา 1/2569 ลว.6 พ.ย.68 จากต้นสังกัด"));
    QCOMPARE(num(back, "RESERV1"), 1);
    QCOMPARE(num(back, "RESERV2"), 3);
    QCOMPARE(y.line(back), (P{B(5000), Money(), Money()}));
    QCOMPARE(LoadGuarantee(y.db(), id)->State, int(gsHeld));

    const qint64 ret = ReturnGuarantee(y.db(), LedgerYear::Year, id, QStringLiteral("ถ.15/2569"),
                                       QDate(2026, 5, 20));
    QCOMPARE(text(ret, "BILLNO"), QStringLiteral("ถ.15/2569"));
    QCOMPARE(text(ret, "BILLDATE"), QStringLiteral("25690520"));
    QCOMPARE(text(ret, "SCRIPT"),
             QStringLiteral("หจก.ผู้รับจ้าง 1 ถอนสัญญา เลขที่ สัญญา 1/2569 ลว.6 พ.ย.68"));
    QCOMPARE(num(ret, "RESERV1"), 2);
    QCOMPARE(num(ret, "RESERV2"), 4);
    QCOMPARE(y.money("TB_BUDGET", ret, "MATCH"), B(5000));
    QCOMPARE(y.money("TB_BUDGET", ret, "RESERV4"), B(5000));
    const TGuarantee r = *LoadGuarantee(y.db(), id);
    QCOMPARE(r.State, int(gsReturned));
    QCOMPARE(r.Paid, B(5000));
    QCOMPARE(r.WithNo, QStringLiteral("ถ.15/2569"));
    QCOMPARE(r.WithDate, QDate(2026, 5, 20));
    QCOMPARE(r.Held(), Money());

    // Returned from the parent agency: sub-kind 3 without the cash purse.
    const qint64 id2 = SaveGuarantee(y.db(), LedgerYear::Year, w.make(B(800), gsDeposited, 2));
    QCOMPARE(num(LoadGuarantee(y.db(), id2)->Line, "RESERV1"), 2);
    const qint64 ret2 =
        ReturnGuarantee(y.db(), LedgerYear::Year, id2, QStringLiteral("ถ.16"), QDate(2026, 5, 21));
    QCOMPARE(num(ret2, "RESERV1"), 2);
    QCOMPARE(num(ret2, "RESERV2"), 3);
    QCOMPARE(y.money("TB_BUDGET", ret2, "MATCH"), B(800));
    QCOMPARE(w.purses(), (P{}));
    QCOMPARE(w.problems(), QStringList());
}

void TstGuarantees::editMovesEveryLine() {
    World w;
    LedgerYear& y = w.y;
    const qint64 id = SaveGuarantee(y.db(), LedgerYear::Year, w.make(B(5000), gsHeld, 1));
    const qint64 send = MoveGuarantee(y.db(), id);
    TGuarantee g = *LoadGuarantee(y.db(), id);
    g.BillNo = QStringLiteral("สัญญา 9/2569");
    g.Date = QDate(2025, 12, 1);
    g.Party = QStringLiteral("บริษัทใหม่ จำกัด");
    g.Kind = gkCheque;
    g.Amount = B(3000);
    QCOMPARE(SaveGuarantee(y.db(), LedgerYear::Year, g), id);
    const TGuarantee s = *LoadGuarantee(y.db(), id);
    QCOMPARE(s.BillNo, QStringLiteral("สัญญา 9/2569"));
    QCOMPARE(s.Party, QStringLiteral("บริษัทใหม่ จำกัด"));
    QCOMPARE(s.Kind, int(gkCheque));
    QCOMPARE(s.State, int(gsDeposited)); // the state stays
    QCOMPARE(y.value("TB_BUDGET", s.Line, "SCRIPT").toString().trimmed(),
             QStringLiteral("รับประกันสัญญา เลขที่ สัญญา 9/2569 ลว.1 ธ.ค.68"));
    QCOMPARE(y.money("TB_BUDGET", s.Line, "RECEIVE"), B(3000));
    QCOMPARE(y.value("TB_BUDGET", send, "SCRIPT").toString().trimmed(),
             QStringLiteral("ส่งสัญญา เลขที่ สัญญา 9/2569 ลว.1 ธ.ค.68 ฝากต้นสังกัด"));
    QCOMPARE(y.money("TB_BUDGET", send, "RESERV4"), B(3000));
    QCOMPARE(w.purses(), (P{Money(), Money(), B(3000)}));
    QCOMPARE(w.problems(), QStringList());
}

void TstGuarantees::editOfOpeningGuaranteeKeepsTheOpeningLine() {
    World w;
    LedgerYear& y = w.y;
    const qint64 id = w.opening(B(4000), gsHeld, B(4000));
    const QStringList lineBefore = {y.value("TB_BUDGET", w.openingLine, "BILLNO").toString(),
                                    y.value("TB_BUDGET", w.openingLine, "BILLDATE").toString(),
                                    y.value("TB_BUDGET", w.openingLine, "SCRIPT").toString(),
                                    y.money("TB_BUDGET", w.openingLine, "CASH").toPlainString(),
                                    y.money("TB_BUDGET", w.openingLine, "RECEIVE").toPlainString(),
                                    y.money("TB_BUDGET", w.openingLine, "RESERV4").toPlainString()};
    TGuarantee g = *LoadGuarantee(y.db(), id);
    QVERIFY(g.Opening);
    QCOMPARE(g.Line, w.openingLine);
    g.BillNo = QStringLiteral("แก้ 2/2567");
    g.Date = QDate(2024, 3, 1); // before the fiscal year: the opening line must not follow
    g.Party = QStringLiteral("ห้างใหม่");
    SaveGuarantee(y.db(), LedgerYear::Year, g);
    const TGuarantee s = *LoadGuarantee(y.db(), id);
    QCOMPARE(s.BillNo, QStringLiteral("แก้ 2/2567"));
    QCOMPARE(s.Date, QDate(2024, 3, 1));
    QCOMPARE(s.Party, QStringLiteral("ห้างใหม่"));
    QCOMPARE(s.Amount, B(4000));
    QVERIFY(s.Opening);
    const QStringList lineAfter = {y.value("TB_BUDGET", w.openingLine, "BILLNO").toString(),
                                   y.value("TB_BUDGET", w.openingLine, "BILLDATE").toString(),
                                   y.value("TB_BUDGET", w.openingLine, "SCRIPT").toString(),
                                   y.money("TB_BUDGET", w.openingLine, "CASH").toPlainString(),
                                   y.money("TB_BUDGET", w.openingLine, "RECEIVE").toPlainString(),
                                   y.money("TB_BUDGET", w.openingLine, "RESERV4").toPlainString()};
    QCOMPARE(lineAfter, lineBefore);
    QCOMPARE(w.purses(), (P{B(4000), Money(), Money()}));
    QCOMPARE(int(w.lines()), 0);
    QCOMPARE(w.problems(), QStringList());
}

void TstGuarantees::deleteRemovesOnlyItsOwnLines() {
    World w;
    LedgerYear& y = w.y;
    const qint64 a = SaveGuarantee(y.db(), LedgerYear::Year, w.make(B(5000), gsHeld, 1));
    const qint64 b = SaveGuarantee(y.db(), LedgerYear::Year, w.make(B(700), gsHeld, 2));
    MoveGuarantee(y.db(), a);
    MoveGuarantee(y.db(), b);
    MoveGuarantee(y.db(), a);
    ReturnGuarantee(y.db(), LedgerYear::Year, a, QStringLiteral("ถ.1"), QDate(2026, 6, 1));
    const qint64 other = y.Receipt({y.AddMain(QStringLiteral("อื่น ๆ %1").arg(g_case)), 0},
                                   QStringLiteral("25681201"), B(90));
    QCOMPARE(int(w.lines()), 6);
    DeleteGuarantee(y.db(), a);
    QVERIFY(!LoadGuarantee(y.db(), a));
    QCOMPARE(int(w.lines()), 2);
    QCOMPARE(
        int(y.count(
            QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=11 AND RESERV3=%1").arg(b))),
        2);
    QVERIFY(y.exists("TB_BUDGET", other));
    QCOMPARE(w.purses(), (P{Money(), Money(), B(700)}));
    QCOMPARE(w.problems(), QStringList());
}

void TstGuarantees::heldTotal() {
    World w;
    LedgerYear& y = w.y;
    const Money before = GuaranteesHeld(y.db());
    const qint64 a = SaveGuarantee(y.db(), LedgerYear::Year, w.make(B(5000), gsHeld, 1));
    SaveGuarantee(y.db(), LedgerYear::Year, w.make(Amt("2500.50"), gsDeposited, 2));
    SaveGuarantee(y.db(), LedgerYear::Year, w.make(B(1000), gsUnknown, 3));
    ReturnGuarantee(y.db(), LedgerYear::Year, a, QStringLiteral("ถ.1"), QDate(2026, 6, 1));
    QCOMPARE(GuaranteesHeld(y.db()) - before, Amt("3500.50"));
    QCOMPARE(w.purses().cash + w.purses().goven, Amt("3500.50"));
    // The register's order: contract date, then record number.
    const QList<TGuarantee> list = GuaranteeList(y.db());
    for (int i = 1; i < list.size(); ++i)
        QVERIFY(DateToText(list[i - 1].Date) < DateToText(list[i].Date) ||
                (list[i - 1].Date == list[i].Date && list[i - 1].Id < list[i].Id));
}

// A guarantee saved without a contract date (as an import may hand one
// over) gets a date of the open year, whatever today is, and so does its line.
void TstGuarantees::undatedGuaranteeIsDatedInTheYear() {
    World w;
    TGuarantee g = w.make(B(700), gsHeld, 1);
    g.Date = QDate();
    const qint64 id = SaveGuarantee(w.y.db(), LedgerYear::Year, g);
    const TGuarantee saved = *LoadGuarantee(w.y.db(), id);
    QVERIFY2(DateInFiscalYear(saved.Date, LedgerYear::Year),
             qPrintable(saved.Date.toString(Qt::ISODate)));
    QCOMPARE(
        w.y.value(QStringLiteral("TB_BUDGET"), saved.Line, QStringLiteral("BILLDATE")).toString(),
        DateToText(saved.Date));
}

void TstGuarantees::failureHalfWayLeavesNothing() {
    World w;
    LedgerYear& y = w.y;
    const qint64 id = SaveGuarantee(y.db(), LedgerYear::Year, w.make(B(5000), gsHeld, 1));
    // The guarantee's update fails after its line was written.
    y.failOn(QStringLiteral("TB_INSURE"), QStringLiteral("UPDATE"), id);
    const QStringList before = y.snapshot();
    QVERIFY_THROWS_EXCEPTION(OrvError, ReturnGuarantee(y.db(), LedgerYear::Year, id,
                                                       QStringLiteral("ถ.1"), QDate(2026, 6, 1)));
    QVERIFY_THROWS_EXCEPTION(OrvError, MoveGuarantee(y.db(), id));
    y.clearFailures();
    QCOMPARE(y.snapshot(), before);
    QCOMPARE(w.problems(), QStringList());
}

QTEST_GUILESS_MAIN(TstGuarantees)
#include "tst_guarantees.moc"
