// Every window of the program worked by keyboard alone. One list of the
// windows (kWindows) drives the checks that hold for all of them: every
// button with text and every label of an input has an Alt key, no two keys
// clash among the controls shown together, Tab leaves every table, and the
// window opens with the focus on an input. Then the keys of the lists that
// edit and delete rows, and the main window: the login by one Enter, the
// activity lists by their Alt keys, the focus back on the ledger after a
// window closes, and the delete question naming what goes with the line.

#include "common/accelerators.h"
#include "common/fiscaldates.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "gui/datefield.h"
#include "gui/entry/dbtfrm.h"
#include "gui/entry/debfrm.h"
#include "gui/entry/depfrm.h"
#include "gui/entry/dewfrm.h"
#include "gui/entry/entryforms.h"
#include "gui/entry/f85frm.h"
#include "gui/entry/payfrm.h"
#include "gui/entry/rdefrm.h"
#include "gui/entry/recfrm.h"
#include "gui/entry/rpyfrm.h"
#include "gui/entry/widfrm.h"
#include "gui/fndfrm.h"
#include "gui/formconventions.h"
#include "gui/guidriver.h"
#include "gui/keyboard.h"
#include "gui/ledgermodel.h"
#include "gui/logfrm.h"
#include "gui/mainfrm.h"
#include "gui/messages.h"
#include "gui/pasfrm.h"
#include "gui/registers/banfrm.h"
#include "gui/registers/chefrm.h"
#include "gui/registers/insfrm.h"
#include "gui/registers/matfrm.h"
#include "gui/registers/ownfrm.h"
#include "gui/registers/regfrm.h"
#include "gui/registers/registerforms.h"
#include "gui/registers/rewfrm.h"
#include "gui/registers/shwfrm.h"
#include "gui/reports/datefrm.h"
#include "gui/year/clofrm.h"
#include "gui/year/opefrm.h"
#include "ledgerfixture.h"
#include "registers/bankaccounts.h"
#include "year/opening.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using Opener = std::function<std::unique_ptr<QWidget>(LedgerYear&)>;

template <class Form> Opener Entry(qint64 main = 1) {
    return [main](LedgerYear& y) {
        auto f = std::make_unique<Form>(EntryContextOf(y.dm()));
        if (!f->Load(-1, main, 0)) return std::unique_ptr<QWidget>();
        return std::unique_ptr<QWidget>(std::move(f));
    };
}

// Every window of the program, loaded as its opener loads it. A check that
// holds for every window takes its rows from here.
const QList<QPair<const char*, Opener>>& Windows() {
    static const QList<QPair<const char*, Opener>> windows = {
        {"receipt", Entry<TRecFrm>()},
        {"interest", Entry<TDebFrm>()},
        {"payment", Entry<TPayFrm>()},
        {"bank move", Entry<TWidFrm>()},
        {"send to the parent agency", Entry<TDepFrm>()},
        {"take back from the parent agency", Entry<TDewFrm>()},
        {"refund", Entry<TRPyFrm>()},
        {"repayment of an advance", Entry<TRDeFrm>()},
        {"borrowing",
         [](LedgerYear& y) {
             auto f = std::make_unique<TDbtFrm>(EntryContextOf(y.dm()));
             f->Load(1, 0);
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"loan contract",
         [](LedgerYear& y) {
             auto f = std::make_unique<TF85Frm>(y.db(), LedgerYear::Year);
             TLoanHandOver h;
             h.Main = 1;
             h.Borrower = QStringLiteral("นางสาวทดสอบ");
             f->Load(h, -1);
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"activities",
         [](LedgerYear& y) {
             auto f = std::make_unique<TRegFrm>(y.db());
             f->Load(1, -1);
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"bank accounts",
         [](LedgerYear& y) {
             auto f = std::make_unique<TBanFrm>(y.db(), LedgerYear::Year);
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"categories",
         [](LedgerYear& y) {
             auto f = std::make_unique<TMatFrm>(y.db());
             f->Load(0);
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"agency details",
         [](LedgerYear& y) {
             auto f = std::make_unique<TOwnFrm>(y.db(), y.dm().Settings());
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"guarantees",
         [](LedgerYear& y) {
             auto f = std::make_unique<TInsFrm>(y.dm());
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"state revenue",
         [](LedgerYear& y) {
             auto f = std::make_unique<TRewFrm>(y.db(), LedgerYear::Year);
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"related registers",
         [](LedgerYear& y) {
             auto f = std::make_unique<TShwFrm>(y.dm());
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"search",
         [](LedgerYear& y) { return std::unique_ptr<QWidget>(std::make_unique<TFndFrm>(y.dm())); }},
        {"bank reconciliation",
         [](LedgerYear& y) {
             auto f = std::make_unique<TCheFrm>(y.db());
             f->Load(DefaultDateInYear(LedgerYear::Year)); // as its menu entry does
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"opening balances",
         [](LedgerYear& y) {
             TOpeningSetup setup;
             setup.OpenYear = LedgerYear::Year;
             setup.RevenueActivity = LedgerYear::Reward;
             setup.GuaranteeActivity = LedgerYear::Insure;
             auto f = std::make_unique<TOpeFrm>(y.db(), setup);
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"year-end closing",
         [](LedgerYear& y) {
             auto f = std::make_unique<TCloFrm>(y.db(), LedgerYear::Year);
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"opening code",
         [](LedgerYear& y) { return std::unique_ptr<QWidget>(std::make_unique<TPasFrm>(y.dm())); }},
        {"login",
         [](LedgerYear&) { return std::unique_ptr<QWidget>(std::make_unique<TLogFrm>()); }},
        {"report dates",
         [](LedgerYear&) {
             return std::unique_ptr<QWidget>(std::make_unique<TDteFrm>(
                 true, QDate(2025, 10, 1), QDate(2026, 9, 30), nullptr, LedgerYear::Year));
         }},
    };
    return windows;
}

bool IsInputWidget(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// The window shown and active, so that keys and focus act as on a screen.
bool ShowActive(QWidget* w) {
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Every state of the window worth looking at: as it opens, then each page
// of each tab widget in turn.
void ForEachPage(QWidget* window, const std::function<void(const QString& where)>& check) {
    check(QStringLiteral("as opened"));
    const auto tabs = window->findChildren<QTabWidget*>();
    for (QTabWidget* t : tabs) {
        const int was = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            t->setCurrentIndex(i);
            check(QStringLiteral("page %1 of %2").arg(i).arg(t->objectName()));
        }
        t->setCurrentIndex(was);
    }
}

} // namespace

class TstKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Over every window of Windows().
    void everyControlHasItsOwnKey_data();
    void everyControlHasItsOwnKey();
    void tabLeavesEveryTable_data();
    void tabLeavesEveryTable();
    void opensOnAnInput_data();
    void opensOnAnInput();
    void datesStartInTheOpenYear_data();
    void datesStartInTheOpenYear();

    void altKeyActsInsteadOfTyping();
    void assignerKeepsFixedKeysAndPages();
    void editableGridLeavesFromItsLastCell();
    void listsEditAndDeleteByKeys();
    void mainWindowByKeyboard();

private:
    void addWindowRows();
    std::unique_ptr<LedgerYear> y;
    std::unique_ptr<Msg::ScriptedResponder> msg;
};

void TstKeyboard::initTestCase() {
    ApplyThaiFont();
    InstallKeyboardConventions();
    // One year for all the windows (they only read it): an account with
    // its passbook, a receipt, an advance, a send to the parent agency.
    y = std::make_unique<LedgerYear>();
    const qint64 bank = y->AddBank(QStringLiteral("111-1-11111-1"), B(1000));
    y->Receipt({1, 0}, QStringLiteral("25681101"), B(5000), 1, bank);
    y->Advance({1, 0}, QStringLiteral("25681105"), B(700), 1);
    y->Receipt({1, 0}, QStringLiteral("25681106"), B(900));
    y->Send({1, 0}, QStringLiteral("25681107"), B(400));
}

void TstKeyboard::cleanupTestCase() {
    y.reset();
}

void TstKeyboard::init() {
    msg = std::make_unique<Msg::ScriptedResponder>();
}

void TstKeyboard::cleanup() {
    msg.reset();
}

void TstKeyboard::addWindowRows() {
    QTest::addColumn<int>("window");
    for (int i = 0; i < Windows().size(); ++i)
        QTest::newRow(Windows().at(i).first) << i;
}

void TstKeyboard::everyControlHasItsOwnKey_data() {
    addWindowRows();
}

void TstKeyboard::everyControlHasItsOwnKey() {
    QFETCH(int, window);
    std::unique_ptr<QWidget> w = Windows().at(window).second(*y);
    QVERIFY(w);
    QVERIFY(ShowActive(w.get()));
    QStringList faults;
    ForEachPage(w.get(), [&](const QString& where) {
        QMap<QChar, QString> shown;
        auto note = [&](QWidget* c, const QString& text) {
            if (!c->isVisible()) return;
            const QChar key = AcceleratorOf(text);
            const QString name = WithoutAccelerator(text) + u'/' + c->objectName();
            if (key.isNull())
                faults << where + QStringLiteral(": no key: ") + name;
            else if (shown.contains(key))
                faults << where + QStringLiteral(": Alt+%1 twice: ").arg(key) + shown.value(key) +
                              QStringLiteral(", ") + name;
            else
                shown.insert(key, name);
        };
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (b->window() != w.get() || WithoutAccelerator(b->text()).trimmed().isEmpty())
                continue;
            if (qobject_cast<QAbstractItemView*>(b->parentWidget()) ||
                qobject_cast<QAbstractSpinBox*>(b->parentWidget()))
                continue;
            note(b, b->text());
        }
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->window() == w.get() && l->buddy()) note(l, l->text());
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TstKeyboard::tabLeavesEveryTable_data() {
    addWindowRows();
}

void TstKeyboard::tabLeavesEveryTable() {
    QFETCH(int, window);
    std::unique_ptr<QWidget> w = Windows().at(window).second(*y);
    QVERIFY(w);
    QVERIFY(ShowActive(w.get()));
    QStringList trapped;
    ForEachPage(w.get(), [&](const QString& where) {
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>()) {
            if (v->window() != w.get() || !v->isVisible() || !v->isEnabled()) continue;
            for (const Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
                v->setFocus(Qt::OtherFocusReason);
                if (v->model() && v->model()->rowCount() > 0)
                    v->setCurrentIndex(v->model()->index(0, 0));
                QTest::keyClick(v, mods ? Qt::Key_Backtab : Qt::Key_Tab, mods);
                QWidget* now = QApplication::focusWidget();
                if (!now || now == v || v->isAncestorOf(now))
                    trapped << where + u' ' + v->objectName() +
                                   (mods ? QStringLiteral(" Shift+Tab") : QStringLiteral(" Tab"));
            }
        }
    });
    QCOMPARE(trapped, QStringList());
}

void TstKeyboard::opensOnAnInput_data() {
    addWindowRows();
}

void TstKeyboard::opensOnAnInput() {
    QFETCH(int, window);
    std::unique_ptr<QWidget> w = Windows().at(window).second(*y);
    QVERIFY(w);
    QVERIFY(ShowActive(w.get()));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY2(IsInputWidget(focus),
             qPrintable(QString::fromLatin1(focus->metaObject()->className()) + u' ' +
                        focus->objectName()));
    // An input of the window itself, not of a composite's hidden part.
    QVERIFY(focus->isVisible() && focus->isEnabled());
}

void TstKeyboard::datesStartInTheOpenYear_data() {
    addWindowRows();
}

// Every date field a window opens with lies in the open year (the test year
// is over: today lies after it), so that no save takes a date outside it.
// Fields of a page or panel not shown yet get their date when it opens.
// Not a booking date: a loan's due date, the first day of the year a closing
// opens.
void TstKeyboard::datesStartInTheOpenYear() {
    QFETCH(int, window);
    const QString name = QString::fromLatin1(Windows().at(window).first);
    const QMap<QString, QString> notBookingDates{{QStringLiteral("loan contract"), "Date2"},
                                                 {QStringLiteral("year-end closing"), "Date1"}};
    std::unique_ptr<QWidget> w = Windows().at(window).second(*y);
    QVERIFY(w);
    QVERIFY(ShowActive(w.get()));
    QVERIFY(!DateInFiscalYear(QDate::currentDate(), LedgerYear::Year));
    for (const TDateField* f : w->findChildren<TDateField*>()) {
        if (!f->isVisibleTo(w.get()) || !f->HasDate() ||
            notBookingDates.value(name) == f->objectName())
            continue;
        QVERIFY2(DateInFiscalYear(f->date(), LedgerYear::Year),
                 qPrintable(f->objectName() + u' ' + f->date().toString(Qt::ISODate)));
    }
}

// The borrowing form had no keys: Alt+S typed "s" into the amount. Now it
// asks to save, and the amount keeps what was typed.
void TstKeyboard::altKeyActsInsteadOfTyping() {
    TDbtFrm f(EntryContextOf(y->dm()));
    QVERIFY(f.Load(1, 0));
    QVERIFY(ShowActive(&f));
    f.Edit2()->setFocus();
    QTest::keyClicks(f.Edit2(), QStringLiteral("12"));
    msg->queueAnswers({false});
    QTest::keyClick(&f, Qt::Key_S, Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([&] { return !msg->texts(Msg::Kind::Question).isEmpty(); }, 5000));
    QCOMPARE(msg->texts(Msg::Kind::Question), QStringList{QStringLiteral("บันทึกข้อมูลใช่หรือไม่ ?")});
    QCOMPARE(f.Edit2()->text(), QStringLiteral("12"));
    // A label's key puts the focus in its field.
    const QChar amountKey = AcceleratorOf(f.findChild<QLabel*>(QStringLiteral("Label9"))->text());
    QVERIFY(!amountKey.isNull());
    f.Edit3()->setFocus();
    QTest::keyClick(&f, Qt::Key(amountKey.unicode()), Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), f.Edit2());
}

// Fixed captions keep their keys, a key is given once per window, and the
// pages of a tab widget may reuse one another's keys.
void TstKeyboard::assignerKeepsFixedKeysAndPages() {
    QDialog d;
    auto* v = new QVBoxLayout(&d);
    auto* save = new QPushButton(QStringLiteral("บันทึก"), &d);
    auto* other = new QPushButton(QStringLiteral("คำนวณ"), &d);
    auto* kept = new QPushButton(QStringLiteral("ส่งออก (&B)"), &d);
    auto* tabs = new QTabWidget(&d);
    QLabel* labels[2];
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        labels[i] = new QLabel(QStringLiteral("ชื่อ"), page);
        g->addWidget(labels[i], 0, 0);
        g->addWidget(new QLineEdit(page), 0, 1);
        tabs->addTab(page, QString::number(i));
    }
    auto* hint = new QLabel(QStringLiteral("คำอธิบาย"), &d);
    for (QWidget* w : std::initializer_list<QWidget*>{save, other, kept, tabs, hint})
        v->addWidget(w);
    AssignAccelerators(&d);
    QCOMPARE(save->text(), QStringLiteral("บันทึก (&S)"));
    QCOMPARE(kept->text(), QStringLiteral("ส่งออก (&B)"));
    QCOMPARE(other->text(), QStringLiteral("คำนวณ (&G)")); // B is taken, A C D E F O P S are fixed
    QCOMPARE(labels[0]->text(), QStringLiteral("ชื่อ (&H)"));
    QCOMPARE(labels[1]->text(), QStringLiteral("ชื่อ (&H)"));
    QVERIFY(labels[1]->buddy());
    QCOMPARE(hint->text(), QStringLiteral("คำอธิบาย")); // names no input
    // Run again (the window shown a second time), nothing changes.
    AssignAccelerators(&d);
    QCOMPARE(other->text(), QStringLiteral("คำนวณ (&G)"));
    SetKeyedText(other, QStringLiteral("คำนวณใหม่"));
    QCOMPARE(other->text(), QStringLiteral("คำนวณใหม่ (&G)"));
}

// In a grid the user types in, Tab moves from cell to cell while editing and
// leaves the grid from its last cell with the value kept.
void TstKeyboard::editableGridLeavesFromItsLastCell() {
    QDialog d;
    auto* v = new QVBoxLayout(&d);
    auto* grid = new QTableWidget(2, 2, &d);
    auto* after = new QLineEdit(&d);
    v->addWidget(grid);
    v->addWidget(after);
    LetTabLeave(grid);
    QVERIFY(ShowActive(&d));
    grid->setFocus();
    grid->setCurrentCell(1, 0);
    QTest::keyClicks(grid, QStringLiteral("a"));
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && grid->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(grid->currentColumn(), 1); // the next cell
    QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("a"));
    // The next cell's editor is open already.
    editor = QApplication::focusWidget();
    QVERIFY(editor && grid->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("b"));
    QTest::qWait(1); // the editor's key filter is installed after the delegate's
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("b"));
}

void TstKeyboard::listsEditAndDeleteByKeys() {
    // Bank accounts: Enter edits the account, Delete asks to delete it.
    {
        TBanFrm f(y->db(), LedgerYear::Year);
        f.Load();
        QVERIFY(ShowActive(&f));
        f.DBGrid1()->setFocus();
        f.DBGrid1()->setCurrentCell(0, 0);
        QTest::keyClick(f.DBGrid1(), Qt::Key_Return);
        QVERIFY(!f.Listing());
        QCOMPARE(f.EditedId(), f.CurrentId());
        f.SpeedButton3Click(); // cancel
        QVERIFY(f.Listing());
        msg->queueAnswers({false});
        f.DBGrid1()->setFocus();
        QTest::keyClick(f.DBGrid1(), Qt::Key_Delete);
        QCOMPARE(msg->texts(Msg::Kind::Question).size(), 1);
        QVERIFY(msg->texts(Msg::Kind::Question).first().contains(QStringLiteral("111-1-11111-1")));
    }
    msg->clear();
    // Advances: Delete asks to delete the advance chosen.
    {
        TRDeFrm f(EntryContextOf(y->dm()));
        QVERIFY(f.Load(-1, 1, 0));
        QVERIFY(ShowActive(&f));
        QVERIFY(f.DBGrid1()->rowCount() > 0);
        f.DBGrid1()->setFocus();
        f.DBGrid1()->setCurrentCell(0, 0);
        msg->queueAnswers({false});
        QTest::keyClick(f.DBGrid1(), Qt::Key_Delete);
        QCOMPARE(msg->texts(Msg::Kind::Question).size(), 1);
        QVERIFY(msg->texts(Msg::Kind::Question)
                    .first()
                    .startsWith(QStringLiteral("ยืนยันลบ \"ใบยืมเลขที่ ")));
    }
}

void TstKeyboard::mainWindowByKeyboard() {
    TestFolder dir;
    {
        TDatFrm prep(dir.path());
        prep.WriteLastYear(LedgerYear::Year);
    }
    RegisterEntryForms();
    RegisterRegisterForms();
    auto w = std::make_unique<TMainFrm>();
    auto dm = std::make_unique<TDatFrm>(dir.path());
    w->SetDataModule(dm.get());
    struct Teardown {
        std::unique_ptr<TMainFrm>& w;
        std::unique_ptr<TDatFrm>& dm;
        ~Teardown() {
            w->SetDataModule(nullptr);
            w.reset();
            dm.reset();
        }
    } teardown{w, dm};

    // The login takes one Enter.
    const auto login = gui::OnModal<TLogFrm>([](TLogFrm* f) {
        QTest::keyClick(f->findChild<QLineEdit*>(QStringLiteral("Edit1")), Qt::Key_Return);
    });
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return *login && w->LoggedIn(); }, 60000));
    w->activateWindow(); // what the window manager does once the login is gone
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->Grid(); }, 5000));

    // A receipt by cheque into an account, so that the line has a passbook row.
    TDataUtil& db = dm->Data();
    const qint64 bank = SaveBankAccount(
        db, LedgerYear::Year, -1, {QStringLiteral("222-2"), QStringLiteral("ออมสิน"), Money()});
    SelectItemByKey(w->ComboBox1(), LedgerYear::SchoolMain); // one with sub-activities
    QVERIFY(w->ComboBox2()->isVisible() && w->ComboBox2()->isEnabled());

    // The activity lists by their Alt keys, and Tab leaves the ledger.
    for (const auto& [label, combo] :
         {std::pair{w->Label(1), w->ComboBox1()}, std::pair{w->Label(2), w->ComboBox2()}}) {
        const QChar key = AcceleratorOf(label->text());
        QVERIFY2(!key.isNull(), qPrintable(label->text()));
        w->Grid()->setFocus();
        QTest::keyClick(w.get(), Qt::Key(key.unicode()), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), combo);
    }
    w->Grid()->setFocus();
    QTest::keyClick(w->Grid(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != w->Grid());

    // A receipt booked from the menu; afterwards the keys are on the ledger again.
    w->ComboBox1()->setFocus();
    const auto receipt = gui::OnModal<TRecFrm>([bank](TRecFrm* f) {
        f->RadioButton(2)->click();
        SelectItemByKey(f->ComboBox1(), bank);
        f->Edit2()->setText(QStringLiteral("300"));
        f->SpeedButton1()->click();
    });
    w->Action("MenuItem7")->trigger();
    QVERIFY(*receipt);
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 1; }, 60000));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->Grid(); }, 5000));

    // Edited from the ledger by Enter: once the form has gone, the main
    // window is active again by itself and the keys are on the ledger.
    const auto edit = gui::OnModal<TRecFrm>([](TRecFrm* f) {
        f->Edit2()->setText(QStringLiteral("350"));
        f->SpeedButton1()->click();
    });
    w->Grid()->setCurrentIndex(w->LedgerModel()->index(0, 0));
    QTest::keyClick(w->Grid(), Qt::Key_Return);
    QVERIFY(*edit);
    QVERIFY(QTest::qWaitForWindowActive(w.get(), 2000));
    QCOMPARE(QApplication::focusWidget(), w->Grid());

    // The delete question names the passbook row that goes with the line.
    msg->clear();
    msg->queueAnswers({false});
    QTest::keyClick(w->Grid(), Qt::Key_Delete);
    QCOMPARE(msg->texts(Msg::Kind::Question).size(), 1);
    QCOMPARE(msg->texts(Msg::Kind::Question).first(),
             QStringLiteral("ลบ \"เอกสารเลขที่ \" ใช่หรือไม่ ?\nจะลบรายการที่ผูกอยู่ไปด้วย:\n"
                            "- รายการในสมุดบัญชีเงินฝากธนาคาร 1 รายการ"));
    QCOMPARE(w->LedgerModel()->rowCount(), 1);
}

QTEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
