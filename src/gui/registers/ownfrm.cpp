/*
 * Builds and runs the agency-details dialog: nine captions down a grid, six line edits beside the
 * first six and three combo boxes for the two activity keys and the font. Load refills the combo
 * boxes and copies the year settings into the fields; SpeedButton1Click reads them back into a
 * TAgencyDetails, validates it, asks each warning, writes it to the database and only then applies
 * it to m_settings. Cancel rejects without writing either one.
 */
#include "gui/registers/ownfrm.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "ledger/activities.h"
#include "registers/agency.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Combo box that shows up to 20 rows at a time and is wide enough for at least 20 characters.
QComboBox* NewList(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMaxVisibleItems(20);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(20);
    return c;
}

// Flat tool button with its glyph and caption side by side and a minimum width of 96.
QToolButton* BarButton(const QString& name, int glyph, const QString& caption, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    SetGlyph(glyph, b);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(96);
    return b;
}

} // namespace

TOwnFrm::TOwnFrm(TDataUtil& db, TYearSettings& settings, QWidget* parent)
    : QDialog(parent), m_db(db), m_settings(settings) {
    setObjectName(QStringLiteral("OwnFrm"));
    setWindowTitle(QStringLiteral("ตั้งค่ารายละเอียดหน่วยงาน"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    m_panel1 = new TPanel(3, QStringLiteral("ตั้งค่ารายละเอียดหน่วยงาน .-"), this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* g = new QGridLayout(m_panel1);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    const QStringList captions = {QStringLiteral("หน่วยงานต้นสังกัด"),
                                  QStringLiteral("ชื่อหน่วยงาน"),
                                  QStringLiteral("ที่อยู่"),
                                  QStringLiteral("ชื่อผู้บริหาร"),
                                  QStringLiteral("ตำแหน่งผู้บริหาร"),
                                  QStringLiteral("ที่หนังสือส่งออก"),
                                  QStringLiteral("รหัสเงินรายได้แผ่นดิน"),
                                  QStringLiteral("รหัสเงินประกันสัญญา"),
                                  QStringLiteral("แบบตัวอักษรใช้พิมพ์")};
    // Captions fill rows 0 to 8; the edits take rows 0 to 5 and the combo boxes rows 6 to 8, so
    // this order must match m_edits, the text list in Load and the field-to-widget mapping in
    // SpeedButton1Click.
    for (int i = 0; i < captions.size(); ++i) {
        auto* l = new QLabel(captions.at(i), m_panel1);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        g->addWidget(l, i, 0);
    }
    for (int i = 0; i < 6; ++i) {
        auto* e = new QLineEdit(m_panel1);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        m_edits << e;
        g->addWidget(e, i, 1);
    }
    m_reward = NewList(QStringLiteral("ComboBox1"), m_panel1);
    m_insure = NewList(QStringLiteral("ComboBox2"), m_panel1);
    m_font = NewList(QStringLiteral("ComboBox3"), m_panel1);
    g->addWidget(m_reward, 6, 1);
    g->addWidget(m_insure, 7, 1);
    g->addWidget(m_font, 8, 1);
    g->setColumnStretch(1, 1);
    outer->addWidget(m_panel1, 1);
    m_panel1->ensurePolished();
    // Polishing first fixes the panel font, so the top margin leaves room for the panel's tab
    // header drawn in that font.
    m_panel1->setContentsMargins(8, PanelTabHeight(m_panel1->font()) + 6, 8, 8);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    m_save = BarButton(QStringLiteral("SpeedButton1"), 31, QStringLiteral("บันทึก"), bar);
    m_close = BarButton(QStringLiteral("SpeedButton2"), 30, QStringLiteral("ยกเลิก"), bar);
    barLayout->addStretch(1);
    barLayout->addWidget(m_save);
    barLayout->addWidget(m_close);
    outer->addWidget(bar);

    connect(m_save, &QToolButton::clicked, this, &TOwnFrm::SpeedButton1Click);
    connect(m_close, &QToolButton::clicked, this, &TOwnFrm::SpeedButton2Click);
    InstallEnterAdvance(this);
    resize(460, 305);
}

int TOwnFrm::OpenEntry() {
    Load();
    return exec();
}

void TOwnFrm::Load() {
    // Inputs are reset before refilling, so nothing from an earlier opening stays.
    ResetInputs(m_panel1);
    const QStringList activities = MainActivityItems(m_db);
    for (QComboBox* c : {m_reward, m_insure}) {
        c->clear();
        c->addItems(activities);
        // Index -1 leaves no activity chosen until SelectItemByKey picks the stored key.
        c->setCurrentIndex(-1);
    }
    m_font->clear();
    m_font->addItems(QFontDatabase::families());
    // The settings as the program holds them.
    const TAgencyDetails d = AgencyDetailsOf(m_settings);
    const QStringList texts = {d.Owner, d.Company, d.Address, d.BossName, d.Position, d.Number};
    for (int i = 0; i < 6; ++i)
        m_edits[i]->setText(texts.at(i).trimmed());
    SelectItemByKey(m_reward, d.Reward);
    SelectItemByKey(m_insure, d.Insure);
    // A font not installed here is still kept.
    if (m_font->findText(d.Font) < 0) m_font->addItem(d.Font);
    // After the line above the font is always found, so this never leaves the font box unselected.
    m_font->setCurrentIndex(m_font->findText(d.Font));
}

void TOwnFrm::SpeedButton1Click() {
    // Declining the question leaves the dialog open with the entries as they are.
    if (!Msg::Question(QStringLiteral("บันทึกข้อมูลใช่หรือไม่ ?"), this)) return;
    TAgencyDetails d;
    d.Owner = m_edits[0]->text();
    d.Company = m_edits[1]->text();
    d.Address = m_edits[2]->text();
    d.BossName = m_edits[3]->text();
    d.Position = m_edits[4]->text();
    d.Number = m_edits[5]->text();
    // No selection stores 0; otherwise the key part of the item text is parsed as an integer.
    d.Reward = m_reward->currentIndex() < 0 ? 0 : TextToInt(ItemKey(m_reward->currentText()));
    d.Insure = m_insure->currentIndex() < 0 ? 0 : TextToInt(ItemKey(m_insure->currentText()));
    d.Font = m_font->currentText();
    try {
        int field = 0;
        const QString problem = AgencyProblem(m_db, d, &field);
        if (!problem.isEmpty()) {
            Msg::Error(problem, this);
            // Maps the reported field to its widget: 0 to 5 are the edits, 6 the state-revenue
            // list, 7 the guarantee list and any other value the font list. field starts at 0, so
            // if AgencyProblem leaves it unset the focus goes to the first edit.
            QWidget* focus = field < 6    ? static_cast<QWidget*>(m_edits[field])
                             : field == 6 ? static_cast<QWidget*>(m_reward)
                             : field == 7 ? static_cast<QWidget*>(m_insure)
                                          : static_cast<QWidget*>(m_font);
            focus->setFocus();
            return;
        }
        // Each warning needs a yes; the first no stops the save and puts focus on the
        // state-revenue list.
        for (const QString& question : AgencyWarnings(m_db, d)) {
            if (!Msg::Question(question, this)) {
                m_reward->setFocus();
                return;
            }
        }
        SaveAgencyDetails(m_db, d);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    // The in-memory settings change only after the database write succeeded.
    ApplyAgencyDetails(m_settings, d);
    Msg::Information(QStringLiteral("บันทึกข้อมูลเสร็จแล้ว"), this);
    // Closing with accept makes OpenEntry return Accepted.
    accept();
}

void TOwnFrm::SpeedButton2Click() {
    reject();
}
