/*
 * Builds the small controls the entry forms share, and the dialog frame that runs their load and
 * save. OpenEntry calls Load, which checks the activity, fills the header, sets default dates and
 * runs the form's LoadEntry with Loading() true; it then shows the dialog. The save button asks
 * first, then runs CheckDates, CheckEntry and BookEntry in one transaction, retried on a
 * collision. After that it updates the ID in the bar, reports success and closes.
 */
#include "gui/entry/entryframe.h"

#include "common/accelerators.h"
#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/rowlocks.h"
#include "entry/bookingchecks.h"
#include "gui/entry/picklists.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "ledger/activities.h"
#include "registers/fieldlimits.h"

#include "gui/datefield.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

const QString TEntryFrame::SavedMessage = QStringLiteral("บันทึกข้อมูลเสร็จแล้ว");

TEntryContext EntryContextOf(TDatFrm& dm) {
    // The open year and the loan number are copied as they are when this is called.
    return {&dm.Data(), dm.OpenYearNumber(), dm.Settings().BudNo};
}

// --- small controls ---------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(8, 4, 8, 4);
    g->setHorizontalSpacing(16);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        b->setObjectName(QStringLiteral("Item%1").arg(i));
        m_items << b;
        // Items go row by row; qMax(1, …) keeps a zero column count from dividing by zero. With 2
        // columns, item 3 sits at row 1, column 1.
        g->addWidget(b, i / qMax(1, columns), i % qMax(1, columns));
        // QAbstractButton emits clicked only for a click, never for setChecked, so SetItemIndex
        // raises no Clicked.
        connect(b, &QRadioButton::clicked, this, [this, i] { Q_EMIT Clicked(i); });
    }
}

int TRadioGroup::ItemIndex() const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->isChecked()) return i;
    return -1;
}

void TRadioGroup::SetItemIndex(int index) {
    for (int i = 0; i < m_items.size(); ++i) {
        QRadioButton* b = m_items.at(i);
        // An index matching no item leaves every button unchecked.
        if (i == index) {
            b->setChecked(true);
        } else if (b->isChecked()) {
            // An auto-exclusive button that is checked ignores setChecked(false), so exclusivity
            // is switched off briefly to clear it.
            const bool ex = b->autoExclusive();
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(ex);
        }
    }
}

TDateField* NewDatePicker(const QString& name, QLabel* thaiDate, QWidget* parent) {
    auto* e = new TDateField(parent);
    e->setObjectName(name);
    if (thaiDate) {
        // The label is given the current date at once; after that it follows each dateChanged, and
        // the connection ends with the label.
        const auto show = [thaiDate](const QDate& d) { thaiDate->setText(ThaiDateText(false, d)); };
        QObject::connect(e, &TDateField::dateChanged, thaiDate, show);
        show(e->date());
    }
    return e;
}

QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent, int tag) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (tag) l->setProperty("Tag", tag);
    return l;
}

QLineEdit* NewEdit(const QString& name, QWidget* parent, bool rightAligned) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (rightAligned) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QToolButton* NewSpeedButton(const QString& name, int glyph, const QString& caption,
                            const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    SetGlyph(glyph, b);
    b->setAutoRaise(true);
    // The caption sits beside the picture only when one is given.
    if (!caption.isEmpty()) {
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

// --- the frame ------------------------------------------------------------------------------

TEntryFrame::TEntryFrame(const TEntryContext& context, int formNumber, const QString& caption,
                         const QString& panelCaption, QWidget* parent)
    : QDialog(parent), m_context(context), m_formNumber(formNumber) {
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);

    m_panel1 = new TPanel(102, QStringLiteral("รายละเอียดกิจกรรม .-"), this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* header = new QGridLayout(m_panel1);
    header->setHorizontalSpacing(8);
    header->setVerticalSpacing(2);
    // m_header holds Label1..Label4 in order; Label3 and Label4 show the activity and sub-activity
    // names.
    m_header << NewLabel(QStringLiteral("Label1"), QStringLiteral("กิจกรรม"), m_panel1)
             << NewLabel(QStringLiteral("Label2"), QStringLiteral("กิจกรรมย่อย"), m_panel1)
             << NewLabel(QStringLiteral("Label3"), QString(), m_panel1)
             << NewLabel(QStringLiteral("Label4"), QString(), m_panel1);
    m_header[2]->setStyleSheet(QStringLiteral("QLabel { color: green; font-weight: bold; } "
                                              "QLabel:disabled { color: gray; }"));
    m_header[3]->setStyleSheet(QStringLiteral("QLabel { color: maroon; font-weight: bold; } "
                                              "QLabel:disabled { color: gray; }"));
    header->addWidget(m_header[0], 0, 0);
    header->addWidget(m_header[2], 0, 1);
    header->addWidget(m_header[1], 1, 0);
    header->addWidget(m_header[3], 1, 1);
    header->setColumnStretch(1, 1);
    outer->addWidget(m_panel1);

    m_panel2 = new TPanel(103, panelCaption, this);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    outer->addWidget(m_panel2, 1);

    m_panel3 = new QFrame(this);
    m_panel3->setObjectName(QStringLiteral("Panel3"));
    m_panel3->setFrameShape(QFrame::StyledPanel);
    auto* bar = new QHBoxLayout(m_panel3);
    bar->setContentsMargins(6, 2, 4, 2);
    m_tag = NewLabel(QStringLiteral("Label15"), QString(), m_panel3);
    m_tag->setStyleSheet(QStringLiteral("color: gray;"));
    m_save = NewSpeedButton(QStringLiteral("SpeedButton1"), 31,
                            WithAccelerator(QStringLiteral("บันทึก"), QLatin1Char('S')),
                            QStringLiteral("บันทึกข้อมูล"), m_panel3);
    m_close = NewSpeedButton(QStringLiteral("SpeedButton2"), 30,
                             WithAccelerator(QStringLiteral("ยกเลิก"), QLatin1Char('C')),
                             QStringLiteral("ปิดหน้าต่าง"), m_panel3);
    for (QToolButton* b : {m_save, m_close})
        b->setMinimumWidth(96);
    bar->addWidget(m_tag);
    bar->addStretch(1);
    // The layout keeps "ยกเลิก" at the right end and "บันทึก" just left of it.
    bar->addWidget(m_save);
    bar->addWidget(m_close);
    outer->addWidget(m_panel3);

    // A frame gives up its margins when it is polished while it has no size
    // yet; the panels take theirs back once, after their first polish.
    for (TPanel* panel : {m_panel1, m_panel2}) {
        panel->ensurePolished();
        // The top margin leaves room for the panel's tab, plus 6 pixels.
        panel->setContentsMargins(8, PanelTabHeight(panel->font()) + 6, 8, 8);
    }

    connect(m_save, &QToolButton::clicked, this, &TEntryFrame::SpeedButton1Click);
    connect(m_close, &QToolButton::clicked, this, &TEntryFrame::SpeedButton2Click);
    InstallEnterAdvance(this);
    // Before a load, the bar shows the ID -1.
    ShowTag();
}

QLabel* TEntryFrame::HeaderLabel(int n) const {
    if (n >= 1 && n <= 4) return m_header.at(n - 1);
    return n == 15 ? m_tag : nullptr;
}

void TEntryFrame::SetDesignSize(const QSize& size) {
    m_designSize = size;
    FitSize();
}

void TEntryFrame::FitSize() {
    if (layout()) layout()->activate();
    // The window is the largest of the layout's size hint, its minimum hint and the design size.
    const QSize size = sizeHint().expandedTo(minimumSizeHint()).expandedTo(m_designSize);
    if (!m_resizable) {
        setFixedSize(size);
        return;
    }
    setMinimumSize(minimumSizeHint().expandedTo(m_designSize));
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A resizable window may not drop below what it needs, and it is never shrunk from its current
    // size.
    resize(size.expandedTo(this->size()));
}

void TEntryFrame::ShowTag() {
    m_tag->setText(QStringLiteral("Tag: %1, ID: %2").arg(m_formNumber).arg(m_line));
}

bool TEntryFrame::Load(qint64 line, qint64 main, qint64 sub) {
    if (line < 0) {
        // A new line (any negative number) must belong to an activity that can take bookings; if
        // not, an error box is shown and the form does not open.
        try {
            RequireBookableActivity(Db(), main, sub);
        } catch (const OrvError& e) {
            Msg::Error(e.message(), parentWidget());
            return false;
        }
    }
    if (line >= 0) {
        // A saved line is shown with the activity it belongs to.
        LineActivity(Db(), line, main, sub);
    }
    m_line = line < 0 ? -1 : line;
    m_main = main;
    m_sub = sub;
    ShowActivityName(Db(), 1, main, m_header[2]);
    ShowActivityName(Db(), 2, sub, m_header[3]);
    // The sub-activity caption is greyed out when there is no sub-activity.
    m_header[1]->setEnabled(sub != 0);
    // A new entry starts on a day of the open year.
    const QList<TDateField*> dates = findChildren<TDateField*>();
    for (TDateField* f : dates)
        f->SetDefaultDate(DefaultDateInYear(m_context.Year));
    // Loading() stays true for all of LoadEntry and is cleared again on the error path.
    m_loading = true;
    bool ok = false;
    try {
        ok = LoadEntry();
    } catch (const OrvError& e) {
        m_loading = false;
        Msg::Error(e.message(), parentWidget());
        return false;
    }
    m_loading = false;
    // The form's fields were made after the bar: the buttons go to the end
    // of the tab order, so Tab and Enter run through the fields first.
    if (QWidget* last = previousInFocusChain();
        last && last != m_close && !m_panel3->isAncestorOf(last)) {
        setTabOrder(last, m_save);
        setTabOrder(m_save, m_close);
    }
    ShowTag();
    // Loaded texts may need more room than the design size gives.
    FitSize();
    return ok;
}

int TEntryFrame::OpenEntry(qint64 line, qint64 main, qint64 sub) {
    // When the load fails the dialog is never shown, and Rejected is returned.
    if (!Load(line, main, sub)) return QDialog::Rejected;
    return exec();
}

bool TEntryFrame::Refuse(QWidget* field, const QString& message) {
    Msg::Error(message, this);
    if (field) field->setFocus();
    // For a date field, its text is also selected for retyping.
    if (auto* date = qobject_cast<TDateField*>(field)) date->Edit()->selectAll();
    return false;
}

bool TEntryFrame::CheckWidth(QLineEdit* field, const QString& name, int width) {
    if (FitsWidth(field->text(), width)) return true;
    return Refuse(field, TooLongMessage(name, width));
}

bool TEntryFrame::AskFirst(QWidget* field, const QString& question,
                           const std::function<void()>& onYes) {
    if (Msg::Question(question, this) && onYes) onYes();
    if (field) field->setFocus();
    // Always false, so a check can return its result directly to refuse the save.
    return false;
}

void TEntryFrame::SpeedButton1Click() {
    // A No answer returns before any check runs.
    if (!Msg::Question(SaveQuestion(), this)) return;
    qint64 line = -1;
    try {
        if (!CheckDates()) return;
        if (!CheckEntry()) return;
        // A save that met another PC's booking of the same activity or
        // account is run again by itself; only a lasting collision is shown.
        line = RetryOnCollision(Db(), [&] {
            TTransaction tx(Db());
            const qint64 booked = BookEntry();
            tx.Commit();
            return booked;
        });
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    } catch (const std::exception& e) {
        Msg::Error(QString::fromLocal8Bit(e.what()), this);
        return;
    }
    // The new line is kept only after a successful save, so the bar shows its ID before the
    // message.
    m_line = line;
    ShowTag();
    Msg::Information(SavedMessage, this);
    accept();
}

bool TEntryFrame::CheckDates() {
    const QList<TDateField*> dates = findChildren<TDateField*>();
    for (TDateField* f : dates) {
        // Hidden and disabled date fields are skipped; with Year 0, only the presence of a date is
        // checked.
        if (!f->isVisibleTo(this) || !f->isEnabled()) continue;
        if (!f->HasDate()) return Refuse(f, BadDateMessage);
        if (m_context.Year > 0 && !DateInFiscalYear(f->date(), m_context.Year))
            return Refuse(f, DateOutsideYearMessage(m_context.Year));
    }
    return true;
}

void TEntryFrame::SpeedButton2Click() {
    reject();
}
