/*
 * Gives every window the same look and keyboard behaviour. Pictures and button kinds go into
 * controls. TPanel paints its coloured caption header through PaintPanel and lays its children out
 * below the tab. Application-level event filters make Enter move on to the next field, and a
 * grid-level filter adds, drops or deletes typed line-item rows. Pick lists carry each item's
 * record number as item data, which SelectItemByKey reads back. The remaining helpers size grid
 * columns, centre button groups, round borderless windows and set the Thai screen font.
 */
#include "formconventions.h"

#include "print/thaifonts.h"

#include "common/thai.h"
#include "gui/messages.h"

#include "common/accelerators.h"
#include "gui/datefield.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegion>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>

// --- pictures -------------------------------------------------------------------------

void SetGlyph(int number, QObject* control) {
    // Out-of-range numbers and null controls return here, before anything changes.
    if (number < 0 || number >= GlyphCount || !control) return;
    const QIcon icon = Glyph(number);
    // Controls are tried as button, then menu action, then label; any other object falls to the
    // final branch and gets neither a picture nor a "glyph" property.
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        b->setIcon(icon);
        // 24 x 24 is the base size Glyph() builds; the icon also holds a 48-pixel version that
        // dense screens can use.
        b->setIconSize(QSize(24, 24));
    } else if (auto* a = qobject_cast<QAction*>(control)) {
        a->setIcon(icon);
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        // A label takes a pixmap rather than an icon, so the size is requested at the label's
        // device pixel ratio, which makes a dense screen get the sharper 48-pixel drawing.
        l->setPixmap(icon.pixmap(QSize(24, 24), l->devicePixelRatioF()));
    } else {
        return;
    }
    // The property is set only after a picture was placed, so it always names the picture the
    // control really shows.
    control->setProperty("glyph", number);
}

// --- button kinds -----------------------------------------------------------------------

TButtonKindInfo ButtonKindInfo(int kind) {
    // Each glyph number is an index into GlyphNames(): bkAdd gets 1 "add", bkDelete 12 "delete",
    // bkCancel 30 "remove", bkSave 31 "save", bkSearch 32 "search", bkEdit 24 "pencil" and bkPick
    // 2 "attach".
    switch (kind) {
    case bkAdd:
        return {1, QStringLiteral("เพิ่ม"), QStringLiteral("เพิ่มข้อมูล")};
    case bkDelete:
        return {12, QStringLiteral("ลบ"), QStringLiteral("ลบข้อมูล")};
    case bkCancel:
        return {30, QStringLiteral("ยกเลิก"), QStringLiteral("ยกเลิกเพิ่ม/แก้ไขข้อมูล")};
    case bkSave:
        return {31, QStringLiteral("บันทึก"), QStringLiteral("บันทึกข้อมูล")};
    case bkSearch:
        return {32, QStringLiteral("ค้นหา"), QStringLiteral("ค้นหาข้อมูล")};
    case bkEdit:
        return {24, QStringLiteral("แก้ไข"), QStringLiteral("แก้ไขข้อมูล")};
    case bkPick:
        return {2, QStringLiteral("เลือก"), QStringLiteral("เลือกข้อมูลที่เลือกไว้")};
    default:
        // A glyph of -1 is the marker SetButtonKind tests to ignore an unknown kind.
        return {-1, QString(), QString()};
    }
}

void SetButtonKind(QAbstractButton* button, int kind) {
    const TButtonKindInfo info = ButtonKindInfo(kind);
    // Unknown kinds and null buttons return here, so keys[kind] below is only indexed with kinds
    // 0..6, which match its seven letters in enum order.
    if (!button || info.glyph < 0) return;
    // Alt + the English initial of what the button does.
    static const char keys[] = {'A', 'D', 'C', 'S', 'F', 'E', 'P'};
    SetGlyph(info.glyph, button);
    // The letter is chosen by kind; for example, bkSave (3) gives 'S' and bkSearch (4) gives 'F'.
    button->setText(WithAccelerator(info.caption, QLatin1Char(keys[kind])));
    button->setToolTip(info.hint);
    // The kind is kept on the button, so code that swaps a button's role can find out which role
    // it has now.
    button->setProperty("kind", kind);
}

// --- header panels ------------------------------------------------------------------------

namespace {
// One colour per panel Tag 0..14; PanelColor sends any other index to entry 0.
const QColor kPanelColors[15] = {
    {63, 77, 169}, {150, 41, 120},  {45, 132, 47},   {177, 168, 48}, {206, 15, 34},
    {159, 94, 62}, {86, 95, 205},   {193, 102, 180}, {101, 169, 82}, {210, 219, 49},
    {253, 77, 89}, {219, 156, 153}, {242, 183, 60},  {36, 135, 140}, {242, 60, 6},
};
constexpr int kTabIndent = 8;
constexpr int kTabRadius = 10;

// Moves each channel the fraction toWhite of the way to 255, rounded; 0.7 on (63, 77, 169) gives
// (197, 202, 229).
QColor Lighten(const QColor& c, double toWhite) {
    return QColor(int(c.red() + (255 - c.red()) * toWhite + 0.5),
                  int(c.green() + (255 - c.green()) * toWhite + 0.5),
                  int(c.blue() + (255 - c.blue()) * toWhite + 0.5));
}
// Multiplies each channel by f, rounded; the band edge uses 0.9, so (63, 77, 169) becomes (57, 69,
// 152).
QColor Scale(const QColor& c, double f) {
    return QColor(int(c.red() * f + 0.5), int(c.green() * f + 0.5), int(c.blue() * f + 0.5));
}
} // namespace

QColor PanelColor(int index) {
    if (index < 0 || index > 14) index = 0;
    return kPanelColors[index];
}

QColor DisabledPanelColor() {
    return QColor(108, 111, 104);
}

// A Tag above 100 subtracts 100 and drops the tab indent, so 103 gives colour 3 with no indent; a
// Tag of exactly 100 stays 100 and PanelColor turns it into colour 0. A disabled panel is grey
// whatever its Tag.
TPanelStyle PanelStyleOf(int tag, bool enabled) {
    TPanelStyle s;
    int index = tag;
    if (tag > 100) {
        index = tag - 100;
        s.secondStyle = true;
    }
    s.color = enabled ? PanelColor(index) : DisabledPanelColor();
    return s;
}

QColor PanelTextColor(const QColor& tab) {
    // Uses the usual 0.299/0.587/0.114 luma weights. Amber (242, 183, 60) scores about 187, which
    // is above 170, so its text is dark; (63, 77, 169) scores about 83, so its text is white.
    const double luma = 0.299 * tab.red() + 0.587 * tab.green() + 0.114 * tab.blue();
    return luma > 170 ? QColor(40, 40, 40) : QColor(Qt::white);
}

int PanelTabHeight(const QFont& font) {
    // The font's line height plus 8 pixels of padding; TPanel adds 6 more to its top margin so its
    // children start below the tab.
    return QFontMetrics(font).height() + 8;
}

void PaintPanel(QPainter& p, const QRect& r, int tag, bool enabled, const QString& caption,
                const QFont& font) {
    const TPanelStyle style = PanelStyleOf(tag, enabled);
    const QFontMetrics fm(font);
    const int tabH = PanelTabHeight(font);
    // An empty caption is measured as ten X's, so an untitled panel still shows a tab of usable
    // width.
    const QString measured = caption.isEmpty() ? QString(10, u'X') : caption;
    const int indent = style.secondStyle ? 0 : kTabIndent;
    // The caption width plus 30, capped so the tab never passes the right edge after its indent.
    // TPanel::tabRect repeats this sum, so the two must change together.
    const int tabW = qMin(fm.horizontalAdvance(measured) + 30, r.width() - indent);

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The window colour is filled first so it shows around the tab's rounded corners.
    p.fillRect(r, QApplication::palette().window());

    // The band below the tab: the colour lightened 70 % toward white, edged darker.
    const QRectF band(r.left() + 0.5, r.top() + tabH - 0.5, r.width() - 1.0, r.height() - tabH);
    // The half-pixel offsets put the one-pixel edge on pixel centres, so it stays sharp under
    // antialiasing.
    p.setPen(QPen(Scale(style.color, 0.9), 1));
    p.setBrush(Lighten(style.color, 0.7));
    p.drawRect(band);

    // The tab: rounded at its top corners, square where it meets the band.
    QPainterPath tab;
    // The rectangle is kTabRadius taller than the tab, so its lower rounded corners fall below the
    // clip set next; only the top corners stay round and the tab meets the band square.
    const QRectF tr(r.left() + indent, r.top(), tabW, tabH + kTabRadius);
    tab.addRoundedRect(tr, kTabRadius, kTabRadius);
    // The clip covers the tab height only, which cuts off the extra height of the rounded
    // rectangle.
    p.setClipRect(QRect(r.left(), r.top(), r.width(), tabH));
    p.setPen(Qt::NoPen);
    p.setBrush(style.color);
    p.drawPath(tab);
    // Clipping is turned off so the caption is not cut to the clip area.
    p.setClipping(false);

    p.setFont(font);
    p.setPen(PanelTextColor(style.color));
    // The text starts 15 pixels into the tab and is elided to tabW - 20, so a long caption ends in
    // an ellipsis instead of running out of the tab.
    p.drawText(QRect(r.left() + indent + 15, r.top(), tabW - 20, tabH),
               Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(caption, Qt::ElideRight, tabW - 20));
    // Restoring undoes the antialiasing, pen, brush and font changes for whatever paints next with
    // this painter.
    p.restore();
}

TPanel::TPanel(QWidget* parent) : QWidget(parent) {
    // Margins are set at construction, so children placed by a layout start below the tab before
    // any font change.
    updateMargins();
}

TPanel::TPanel(int tag, const QString& caption, QWidget* parent)
    : QWidget(parent), m_tag(tag), m_caption(caption) {
    updateMargins();
}

void TPanel::setTag(int tag) {
    // An unchanged value returns early and saves a repaint; the Tag changes only colour and
    // indent, so the margins are left alone.
    if (m_tag == tag) return;
    m_tag = tag;
    update();
}

void TPanel::setCaption(const QString& caption) {
    if (m_caption == caption) return;
    m_caption = caption;
    update();
}

// Repeats the geometry PaintPanel uses, in the widget's own coordinates, so the reported tab
// matches the one drawn.
QRect TPanel::tabRect() const {
    const TPanelStyle s = PanelStyleOf(m_tag, isEnabled());
    const QString measured = m_caption.isEmpty() ? QString(10, u'X') : m_caption;
    const int indent = s.secondStyle ? 0 : kTabIndent;
    const int w = qMin(fontMetrics().horizontalAdvance(measured) + 30, width() - indent);
    return QRect(indent, 0, w, PanelTabHeight(font()));
}

void TPanel::updateMargins() {
    // Eight pixels on three sides; the top is the tab height plus 6.
    setContentsMargins(8, PanelTabHeight(font()) + 6, 8, 8);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintPanel(p, rect(), m_tag, isEnabled(), m_caption, font());
}

void TPanel::changeEvent(QEvent* e) {
    // A font change alters the tab height, so the margins are recomputed before the repaint; an
    // enabled change switches between the Tag colour and the grey.
    if (e->type() == QEvent::FontChange) updateMargins();
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange) update();
    QWidget::changeEvent(e);
}

// --- keys and input -------------------------------------------------------------------------

namespace {

// Buttons are not fields here, so Enter on a push button keeps its normal action.
bool IsInputField(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w) ||
           qobject_cast<QRadioButton*>(w);
}

// The field a key event's receiver belongs to (an editable combo box's inner line edit).
QWidget* FieldOf(QWidget* w) {
    // Key events can arrive at the inner line edit of an editable combo box or a spin box; mapping
    // that edit to its parent lets IsInputField accept the box, and lets FocusNext skip past the
    // whole box.
    if (auto* le = qobject_cast<QLineEdit*>(w))
        if (auto* combo = qobject_cast<QComboBox*>(le->parentWidget())) return combo;
    if (auto* le = qobject_cast<QLineEdit*>(w))
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(le->parentWidget())) return spin;
    return w;
}

// Filters events for the whole application. It is a child of the form, so it is destroyed with the
// form, and Qt drops a deleted filter from the application.
class EnterAdvance : public QObject {
public:
    explicit EnterAdvance(QWidget* form) : QObject(form), m_form(form) {}

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(e);
            // Enter with Ctrl or Alt held is passed on untouched.
            if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
                !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                auto* w = qobject_cast<QWidget*>(obj);
                // The filter sees every event in the program, so only fields inside this form, in
                // this form's window, react.
                if (w && w->window() == m_form->window()) {
                    QWidget* field = FieldOf(w);
                    if (IsInputField(field) && m_form->isAncestorOf(field)) {
                        // While a combo box's list is open, Enter still picks the highlighted
                        // entry.
                        if (auto* combo = qobject_cast<QComboBox*>(field);
                            combo && combo->view()->isVisible())
                            return false; // Enter picks from the open list
                        FocusNext(field);
                        // Consuming the key stops the field, or a dialog's default button, from
                        // also acting on the same Enter.
                        return true;
                    }
                }
            }
        }
        return false;
    }

private:
    QWidget* m_form;
};

} // namespace

// Walks the focus chain from w and stops if it comes back round to w, in which case the focus
// stays where it is.
void FocusNext(QWidget* w) {
    if (!w) return;
    QWidget* n = w->nextInFocusChain();
    while (n && n != w) {
        // The inner line edit of a combo or spin box belongs to its parent.
        const bool inner = qobject_cast<QLineEdit*>(n) && n->parentWidget() &&
                           (qobject_cast<QComboBox*>(n->parentWidget()) ||
                            qobject_cast<QAbstractSpinBox*>(n->parentWidget()));
        // A candidate must be visible, enabled and reachable by Tab, and be in the same window. It
        // must also not lie inside w, so leaving a combo box skips the box's own inner edit.
        if (!inner && n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus) &&
            n->window() == w->window() && !w->isAncestorOf(n)) {
            // TabFocusReason makes the new field behave as if the user had pressed Tab to reach
            // it.
            n->setFocus(Qt::TabFocusReason);
            return;
        }
        n = n->nextInFocusChain();
    }
}

void InstallEnterAdvance(QWidget* form) {
    if (!form) return;
    // One filter at the application level, scoped to this form's window.
    auto* filter = new EnterAdvance(form);
    // Installing on the application, not on each field, also covers fields created after this
    // call.
    qApp->installEventFilter(filter);
}

void ResetInputs(QWidget* container) {
    if (!container) return;
    // Only direct children are cleared; controls nested in inner containers need their own call,
    // apart from the radio buttons inside a group box.
    const auto children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            le->clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The selection is dropped before the items are cleared, and an editable combo box
            // also loses its typed text.
            combo->setCurrentIndex(-1);
            combo->clear();
            if (combo->isEditable()) combo->setEditText(QString());
        } else if (auto* field = qobject_cast<TDateField*>(w)) {
            field->Reset();
        } else if (auto* de = qobject_cast<QDateEdit*>(w)) {
            de->setDate(QDate::currentDate());
        } else if (auto* dte = qobject_cast<QDateTimeEdit*>(w)) {
            dte->setDate(QDate::currentDate());
        } else if (auto* cb = qobject_cast<QCheckBox*>(w)) {
            cb->setChecked(false);
        } else if (auto* rb = qobject_cast<QRadioButton*>(w)) {
            // An auto-exclusive radio button that is checked cannot be unchecked directly, so
            // exclusivity is switched off around setChecked(false) and then put back.
            const bool ex = rb->autoExclusive();
            rb->setAutoExclusive(false);
            rb->setChecked(false);
            rb->setAutoExclusive(ex);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            // Unlike the outer loop, this searches every descendant, so radio buttons nested
            // deeper in the group are cleared as well.
            const auto radios = group->findChildren<QRadioButton*>();
            for (QRadioButton* r : radios) {
                const bool ex = r->autoExclusive();
                r->setAutoExclusive(false);
                r->setChecked(false);
                r->setAutoExclusive(ex);
            }
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            memo->clear();
        } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
            rich->clear();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // Only labels whose Tag property is 1 are emptied, so plain captions keep their text.
            if (label->property("Tag").toInt() == 1) label->clear();
        }
    }
}

void SetEditMode(QTabWidget* pages, bool listing, QAbstractButton* first, QAbstractButton* second) {
    if (!pages || pages->count() < 2) return;
    const int mode = listing ? 1 : 0;
    int shown = -1;
    for (int i = 0; i < pages->count(); ++i) {
        // A page without a Tag property reads 0, so it counts as an edit page.
        const bool match = pages->widget(i)->property("Tag").toInt() == mode;
        pages->setTabVisible(i, match);
        if (match && shown < 0) shown = i;
    }
    // When no page has the mode's Tag, every page is hidden and the current page is left as it
    // was.
    if (shown >= 0) pages->setCurrentIndex(shown);
    // Listing mode gives Add/Delete; edit mode gives Save/Cancel on the same two buttons.
    SetButtonKind(first, listing ? bkAdd : bkSave);
    SetButtonKind(second, listing ? bkDelete : bkCancel);
}

const QString GridDeleteQuestion = QStringLiteral("ต้องการลบบรรทัดที่เลือกใช่หรือไม่ ?");

namespace {
QString CellText(QTableWidget* g, int row, int col) {
    // Out-of-range cells read as empty; the text is trimmed, so a cell holding only blanks is
    // empty too.
    if (row < 0 || col < 0 || row >= g->rowCount() || col >= g->columnCount()) return QString();
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text().trimmed() : QString();
}

// Labels 1..n are rebuilt after every insert or remove, so the numbers never have gaps.
void Renumber(QTableWidget* g) {
    QStringList labels;
    for (int i = 0; i < g->rowCount(); ++i)
        labels << QString::number(i + 1);
    g->setVerticalHeaderLabels(labels);
}

// Handles only Down, Up and Delete, and returns what GridKeys reports, so any key it does not use
// reaches the grid's normal handling.
class GridKeyFilter : public QObject {
public:
    explicit GridKeyFilter(QTableWidget* grid) : QObject(grid), m_grid(grid) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Down && key != Qt::Key_Up && key != Qt::Key_Delete) return false;
        return GridKeys(m_grid, key);
    }

private:
    QTableWidget* m_grid;
};
} // namespace

bool GridKeys(QTableWidget* grid, int key) {
    if (!grid) return false;
    const int rows = grid->rowCount();
    const int row = grid->currentRow();
    const int last = rows - 1;
    if (key == Qt::Key_Down) {
        // Example: 3 rows, cursor on row 2, text in column 0. Row 3 is inserted, the headers
        // become 1..4 and the cursor moves to column 1 of the new row; qMin keeps a one-column
        // grid in column 0.
        if (rows == 0 || row != last || CellText(grid, last, 0).isEmpty()) return false;
        grid->insertRow(rows);
        Renumber(grid);
        grid->setCurrentCell(rows, qMin(1, grid->columnCount() - 1));
        return true;
    }
    if (key == Qt::Key_Up) {
        // At least two rows must exist and the last must be empty, so the grid never loses its
        // only row. In every other case Up moves the cursor as usual.
        if (rows < 2 || row != last || !CellText(grid, last, 0).isEmpty()) return false;
        grid->removeRow(last);
        Renumber(grid);
        // The cursor moves to the row above and keeps its column, or column 0 if no column was
        // current.
        grid->setCurrentCell(last - 1, qMax(0, grid->currentColumn()));
        return true;
    }
    if (key == Qt::Key_Delete) {
        // Delete tests the second column, unlike Down and Up, which test the first.
        if (row < 0 || CellText(grid, row, 1).isEmpty()) return false;
        // A No answer still returns true, so the key is used up and the row stays.
        if (!Msg::Question(GridDeleteQuestion, grid)) return true;
        grid->removeRow(row);
        Renumber(grid);
        return true;
    }
    return false;
}

void InstallGridKeys(QTableWidget* grid) {
    // The filter is parented to the grid and goes away with it.
    if (grid) grid->installEventFilter(new GridKeyFilter(grid));
}

// --- lists ------------------------------------------------------------------------------------

void FillFontList(QComboBox* combo, const QString& selected) {
    if (!combo) return;
    combo->clear();
    const QStringList families = QFontDatabase::families();
    combo->addItems(families);
    // A name that is not among the families gives index -1, leaving nothing selected.
    combo->setCurrentIndex(families.indexOf(selected));
}

void FillMonthList(QComboBox* combo, int month) {
    if (!combo) return;
    combo->clear();
    for (int m = 1; m <= 12; ++m)
        combo->addItem(MonthName(m, false));
    // A month outside 1..12 selects January.
    combo->setCurrentIndex((month >= 1 && month <= 12 ? month : 1) - 1);
}

// --- windows and layout -------------------------------------------------------------------------

namespace {
QRegion RoundedRegion(const QSize& size) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 10, 10);
    // The rounded path is flattened to a polygon, because a region is built from whole pixels.
    return QRegion(path.toFillPolygon().toPolygon());
}

class RoundedKeeper : public QObject {
public:
    using QObject::QObject;
    // Recomputes the mask on each resize so the corners follow the new size; returning false lets
    // the resize go on as normal.
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::Resize) {
            auto* w = static_cast<QWidget*>(obj);
            w->setMask(RoundedRegion(w->size()));
        }
        return false;
    }
};
} // namespace

void ShowRounded(QWidget* window) {
    if (!window) return;
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setMask(RoundedRegion(window->size()));
    // The property stops repeated calls from installing a second keeper on the same window.
    if (!window->property("roundedKept").toBool()) {
        window->installEventFilter(new RoundedKeeper(window));
        window->setProperty("roundedKept", true);
    }
}

int GridMargin(bool dataBound) {
    return dataBound ? 33 : 21;
}

void FitColumns(QTableView* grid, const QList<int>& percentages, bool dataBound) {
    if (!grid || !grid->model()) return;
    const int cols = grid->model()->columnCount();
    const int avail = grid->width() - GridMargin(dataBound);
    int used = 0;
    int rest = -1;
    for (int i = 0; i < cols && i < percentages.size(); ++i) {
        if (percentages[i] == 0) {
            rest = i;
            continue;
        }
        // Integer division rounds down. Example: a data-bound grid 400 wide has 367 to share; {20,
        // 0, 50} gives 73 and 183, and column 1 gets 367 - 256 = 111.
        const int w = avail * percentages[i] / 100;
        grid->setColumnWidth(i, w);
        used += w;
    }
    // Only the last 0 column receives what remains; earlier 0 columns keep their widths, as do
    // columns beyond the list.
    if (rest >= 0) grid->setColumnWidth(rest, qMax(0, avail - used));
}

void FillColumn(QTableView* grid, int column, bool dataBound) {
    if (!grid || !grid->model()) return;
    const int cols = grid->model()->columnCount();
    if (column < 0 || column >= cols) return;
    int others = 0;
    for (int i = 0; i < cols; ++i)
        if (i != column && !grid->isColumnHidden(i)) others += grid->columnWidth(i);
    // Hidden columns are not counted, and the column never shrinks below 20 pixels.
    grid->setColumnWidth(column, qMax(20, grid->width() - others - GridMargin(dataBound)));
}

void PlaceLeftOf(QWidget* control, int x) {
    if (control) control->move(x - 4 - control->width(), control->y());
}

void CenterButtons(QWidget* panel, int width) {
    if (!panel) return;
    // Example: a 500-wide panel with a 300-wide group gives an offset of 100, so a button first at
    // x 10 moves to 110.
    const int offset = (panel->width() - width) / 2;
    const auto buttons = panel->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    for (QAbstractButton* b : buttons) {
        QVariant home = b->property("homeX");
        if (!home.isValid()) {
            // A button first seen at or beyond `width` is never recorded and never moved.
            if (b->x() >= width) continue;
            home = b->x();
            b->setProperty("homeX", home);
        }
        // The offset is added to the remembered position, not the current one, so calls on every
        // resize do not drift.
        b->move(home.toInt() + offset, b->y());
    }
}

void ApplyThaiFont() {
    // The substitutions are installed before the family is looked up; when no family is found, the
    // application font stays as it was.
    InstallThaiFontSubstitutions();
    const QString family = ThaiScreenFontFamily();
    if (family.isEmpty()) return;
    QFont font(family);
    font.setPointSize(10);
    QApplication::setFont(font);
}

namespace {
QVariant ItemKeyData(const QString& item) {
    bool ok = false;
    const qint64 key = ItemKey(item).toLongLong(&ok);
    // An item whose key text does not parse as a number carries an invalid QVariant as its data.
    return ok ? QVariant(qlonglong(key)) : QVariant();
}
} // namespace

void FillList(QWidget* control, const QStringList& items) {
    // The record number of each item rides along as its data, so a choice
    // is read by number, never parsed back out of the text.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->clear();
        if (combo->isEditable()) combo->setEditText(QString());
        // The selection is cleared before filling, so no stale index survives while items are
        // added.
        combo->setCurrentIndex(-1);
        for (const QString& item : items)
            combo->addItem(item, ItemKeyData(item));
        // The first item is selected only when there are items; an empty list stays unselected.
        if (!items.isEmpty()) combo->setCurrentIndex(0);
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        list->clear();
        list->setCurrentRow(-1);
        for (const QString& item : items) {
            auto* entry = new QListWidgetItem(item, list);
            entry->setData(Qt::UserRole, ItemKeyData(item));
        }
    }
}

void SelectItemByKey(QComboBox* list, qint64 recordNumber) {
    if (!list) return;
    for (int i = 0; i < list->count(); ++i) {
        bool ok = false;
        const QVariant data = list->itemData(i);
        const qint64 key =
            data.isValid() ? data.toLongLong(&ok) : ItemKey(list->itemText(i)).toLongLong(&ok);
        if (ok && key == recordNumber) {
            list->setCurrentIndex(i);
            return;
        }
    }
    // When no item has the number, the selection is cleared rather than left on an old item.
    list->setCurrentIndex(-1);
}
