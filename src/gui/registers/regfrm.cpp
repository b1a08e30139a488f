/*
 * The activity register page, listing either main activities or the sub-activities of one main
 * activity; Level() follows SubRegister() and every data call carries that level. Load stores the
 * parent and the row to locate, retitles the name label, columns and first tab, shows the panel
 * naming the parent only for sub-activities, and reopens the list. The base frame then drives
 * FillGrid, StartEdit, SaveRecord and the delete pair, which pass the level and m_main to the
 * registers/activities functions. The cash, bank and parent-agency balances are display only.
 */
#include "gui/registers/regfrm.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "registers/activities.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kAmountPattern = QStringLiteral("###,###,###,##0.00");

// Read-only, unfocusable field for a balance, so Enter and Tab skip it.
QLineEdit* BalanceEdit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    e->setMaximumWidth(160);
    e->setToolTip(QStringLiteral("คำนวณจากรายการที่บันทึกไว้"));
    return e;
}

// Zero shows as an empty cell in the list.
QString Amount(Money m) {
    return FormatMoney(kAmountPattern, m);
}
// and as "0.00" in a field.
QString FieldAmount(Money m) {
    return m.isZero() ? QStringLiteral("0.00") : FormatMoney(kAmountPattern, m);
}

} // namespace

TRegFrm::TRegFrm(TDataUtil& db, QWidget* parent) : TRegisterFrame(parent), m_db(db) {
    setObjectName(QStringLiteral("RegFrm"));
    setWindowTitle(QStringLiteral("บัญชีรายการชื่อกิจกรรม"));

    // The main activity above the list of its sub-activities.
    m_panel1 = new TPanel(3, QStringLiteral("กิจกรรมย่อยในกิจกรรม .-"), TabSheet1());
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* head = new QHBoxLayout(m_panel1);
    auto* label1 = new QLabel(QStringLiteral("กิจกรรม"), m_panel1);
    label1->setObjectName(QStringLiteral("Label1"));
    m_label2 = new QLabel(m_panel1);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    head->addWidget(label1);
    head->addWidget(m_label2, 1);
    // The panel goes to the top of the list page only when that page's layout is a QVBoxLayout;
    // otherwise it is parented but not laid out.
    if (auto* list = qobject_cast<QVBoxLayout*>(TabSheet1()->layout()))
        list->insertWidget(0, m_panel1);
    m_panel1->ensurePolished();
    // The top margin leaves room for the panel's tab header, measured after polishing.
    m_panel1->setContentsMargins(8, PanelTabHeight(m_panel1->font()) + 6, 8, 8);

    QWidget* page = TabSheet2();
    m_label3 = new QLabel(page);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_cash = BalanceEdit(QStringLiteral("Edit2"), page);
    m_bank = BalanceEdit(QStringLiteral("Edit3"), page);
    m_goven = BalanceEdit(QStringLiteral("Edit4"), page);
    QGridLayout* g = EditLayout();
    g->addWidget(m_label3, 0, 0);
    g->addWidget(m_name, 0, 1, 1, 2);
    const QStringList captions = {QStringLiteral("เงินสด"), QStringLiteral("ธนาคาร"),
                                  QStringLiteral("ต้นสังกัด")};
    const QList<QLineEdit*> edits = {m_cash, m_bank, m_goven};
    // Rows 1 to 3 hold cash, bank and parent agency; their captions are named Label4 to Label6 and
    // the unit labels Label7 to Label9.
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(captions.at(i), page);
        l->setObjectName(QStringLiteral("Label%1").arg(4 + i));
        auto* unit = new QLabel(QStringLiteral("บาท"), page);
        unit->setObjectName(QStringLiteral("Label%1").arg(7 + i));
        g->addWidget(l, 1 + i, 0);
        g->addWidget(edits.at(i), 1 + i, 1);
        g->addWidget(unit, 1 + i, 2);
    }
    auto* note = new QLabel(QStringLiteral("ยอดเงินคำนวณจากรายการที่บันทึกไว้ แก้ไขที่นี่ไม่ได้"), page);
    note->setObjectName(QStringLiteral("Label10"));
    note->setStyleSheet(QStringLiteral("color: gray;"));
    g->addWidget(note, 4, 1, 1, 2);
    g->setColumnStretch(2, 1);
    resize(575, 473);
}

int TRegFrm::Level() const {
    // alSub when SubRegister() is true, otherwise alMain.
    return SubRegister() ? alSub : alMain;
}

int TRegFrm::OpenEntry(qint64 main, qint64 marker) {
    Load(main, marker);
    return exec();
}

void TRegFrm::Load(qint64 main, qint64 marker) {
    m_main = main;
    // Any marker below -1 becomes -1, so -5 gives -1 while 0 and above are kept.
    m_marker = marker < -1 ? -1 : marker;
    m_label3->setText(ActivityNameField(Level()));
    m_panel1->setVisible(SubRegister());
    if (SubRegister()) {
        const std::optional<TActivityRow> a = ReadActivity(m_db, alMain, main);
        // Shows the parent as its id, two dots and its name, so id 3 named "X" reads "3..X"; an
        // unknown parent leaves it blank.
        m_label2->setText(a ? QString::number(a->Id) + QStringLiteral("..") + a->Name : QString());
    }
    // Four columns with widths 0, 14, 14 and 14, headed by the same name caption as the edit page.
    SetColumns({m_label3->text(), QStringLiteral("เงินสด"), QStringLiteral("ธนาคาร"),
                QStringLiteral("ต้นสังกัด")},
               {0, 14, 14, 14}, {false, true, true, true});
    PageControl1()->setTabText(0, QStringLiteral("ราย") + m_label3->text());
    SetListMode(true);
    // Sub-activity lists locate the marker row; the main list locates the main activity itself.
    Reopen(SubRegister() ? m_marker : m_main);
}

void TRegFrm::FillGrid() {
    for (const TActivityRow& a : ListActivities(m_db, Level(), m_main))
        AddRow(a.Id, {a.Name, Amount(a.Cash), Amount(a.Bank), Amount(a.Goven)});
}

void TRegFrm::StartAdd() {
    m_name->clear();
    for (QLineEdit* e : {m_cash, m_bank, m_goven})
        e->setText(QStringLiteral("0.00"));
}

void TRegFrm::StartEdit(qint64 id) {
    const std::optional<TActivityRow> a = ReadActivity(m_db, Level(), id);
    // A row that can no longer be read stops editing with an OrvError instead of showing empty
    // fields.
    if (!a) throw OrvError(QStringLiteral("ไม่พบกิจกรรมที่แก้ไข"));
    m_name->setText(a->Name);
    m_cash->setText(FieldAmount(a->Cash));
    m_bank->setText(FieldAmount(a->Bank));
    m_goven->setText(FieldAmount(a->Goven));
}

bool TRegFrm::SaveRecord(qint64& id) {
    // Validation gets the level, parent, current id and name; on a problem the method returns
    // false with focus on the name and id unchanged.
    const QString problem = ActivityProblem(m_db, Level(), m_main, id, m_name->text());
    if (!problem.isEmpty()) {
        Msg::Error(problem, this);
        m_name->setFocus();
        return false;
    }
    // id is replaced by the id SaveActivity returns.
    id = SaveActivity(m_db, Level(), m_main, id, m_name->text());
    return true;
}

QString TRegFrm::DeleteQuestion(qint64 id) {
    // An activity that cannot go is refused before the question.
    if (const QString problem = ActivityDeleteProblem(m_db, Level(), id); !problem.isEmpty())
        throw OrvError(problem);
    const std::optional<TActivityRow> a = ReadActivity(m_db, Level(), id);
    // A row that cannot be read leaves the name empty inside the quotes.
    const QString name = a ? a->Name : QString();
    return QStringLiteral("ลบ \"") + name + QStringLiteral("\" ใช่หรือไม่ ?");
}

void TRegFrm::DeleteRecord(qint64 id) {
    // Deletes at the current level; the check for whether the activity may go was made in
    // DeleteQuestion.
    DeleteActivity(m_db, Level(), id);
}

QWidget* TRegFrm::FirstField() const {
    return m_name;
}
