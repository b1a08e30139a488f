/*
 * Gives the application's own windows common keyboard habits. InstallKeyboardConventions puts one
 * filter on the application, and it applies ApplyKeyboardConventions whenever a top-level dialog
 * or window is shown, unless its class name starts with Q. That function gives Alt keys to buttons
 * and labelled inputs, then adds Ctrl+Tab page switching, Tab leaving table editors and a first
 * focus. Keys are chosen in tab order, keep those already set, and must not clash between controls
 * that can be on screen together. Repeated shows do not stack up filters, because flag properties
 * are checked first.
 */
#include "gui/keyboard.h"

#include "common/accelerators.h"
#include "gui/datefield.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

// Finds the letter after the first single ampersand, in upper case: "Sa&ve" gives V. "&&" is
// skipped as a literal ampersand, and a trailing "&" gives a null QChar.
QChar AcceleratorOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&') continue;
        if (text.at(i + 1) == u'&') {
            ++i; // "&&" is a plain ampersand
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return QChar();
}

namespace {

bool IsInput(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const TDateField*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

// The first input an item of a layout holds (itself, or inside a nested layout).
QWidget* InputIn(QLayoutItem* item) {
    // Only the first item is looked at. If it is a widget that is not an input, the result is
    // null, and the search does not move on to later items.
    if (!item) return nullptr;
    if (QWidget* w = item->widget()) return IsInput(w) ? w : nullptr;
    if (QLayout* l = item->layout()) {
        for (int i = 0; i < l->count(); ++i)
            if (QWidget* w = InputIn(l->itemAt(i))) return w;
    }
    return nullptr;
}

// The layout holding w directly, and w's index in it.
QLayout* HoldingLayout(QLayout* layout, const QWidget* w, int& index) {
    // Searches depth first through nested layouts, and sets index only when w is found.
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) {
            index = i;
            return layout;
        }
        if (QLayout* inner = item->layout())
            if (QLayout* found = HoldingLayout(inner, w, index)) return found;
    }
    return nullptr;
}

// Parts of Qt's own composite widgets, which carry no keys of ours.
bool InsideCompositeWidget(const QWidget* w, const QWidget* window) {
    // Checks each parent up to the window, but not the window itself.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QComboBox*>(p) || qobject_cast<const QTabBar*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QScrollBar*>(p) ||
            qobject_cast<const QLineEdit*>(p) || qobject_cast<const TDateField*>(p))
            return true;
    }
    return false;
}

// The widgets inside a window or a part of one, in tab order.
QList<QWidget*> ChainOf(QWidget* container) {
    // Follows the focus chain from the container and keeps its descendants. It stops on a null
    // pointer, on coming back to the container, or on a widget already visited, so a broken chain
    // cannot loop forever.
    QList<QWidget*> chain;
    QSet<QWidget*> seen;
    for (QWidget* w = container->nextInFocusChain(); w && w != container && !seen.contains(w);
         w = w->nextInFocusChain()) {
        seen.insert(w);
        if (container->isAncestorOf(w)) chain << w;
    }
    return chain;
}

bool IsPlainButton(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QCheckBox*>(w) &&
           !qobject_cast<const QRadioButton*>(w);
}

// The fixed captions and their keys.
QChar FixedKey(const QString& caption) {
    // Known captions always get the same key, after trimming. Two captions share P, so if both are
    // shown together the second one falls back to the pool.
    static const QHash<QString, QChar> keys = {
        {QStringLiteral("บันทึก"), u'S'}, {QStringLiteral("ยกเลิก"), u'C'},
        {QStringLiteral("เพิ่ม"), u'A'},  {QStringLiteral("ลบ"), u'D'},
        {QStringLiteral("แก้ไข"), u'E'}, {QStringLiteral("ค้นหา"), u'F'},
        {QStringLiteral("เลือก"), u'P'}, {QStringLiteral("พิมพ์"), u'P'},
        {QStringLiteral("ตกลง"), u'O'},
    };
    return keys.value(caption.trimmed());
}

const QString& FixedLetters() {
    static const QString letters = QStringLiteral("ACDEFOPS");
    return letters;
}

// Holds none of the fixed letters, so keys picked from the pool never take a fixed caption's
// letter. They are also checked against the menu bar's keys.
const QString& Pool() {
    static const QString pool = QStringLiteral("BGHIJKLMNQRTUVWXYZ1234567890");
    return pool;
}

// The pages a control lies on: (stack, page) from the window down.
using PagePath = QList<QPair<const QWidget*, int>>;

// Walks from w up to the window. For each stacked widget that holds the chain as a page, it
// records that page, outermost first. For example, a field on tab 2 of a tab widget gives {(tab
// widget, 2)}.
PagePath PagesOf(const QWidget* w, const QWidget* window) {
    PagePath path;
    const QWidget* child = w;
    for (const QWidget* p = w->parentWidget(); p && child != window;
         child = p, p = p->parentWidget()) {
        if (const auto* stack = qobject_cast<const QStackedWidget*>(p)) {
            const int page = stack->indexOf(const_cast<QWidget*>(child));
            if (page >= 0) {
                // A tab widget's pages are told apart by the tab widget.
                const QWidget* owner = qobject_cast<const QTabWidget*>(stack->parentWidget())
                                           ? stack->parentWidget()
                                           : stack;
                path.prepend({owner, page});
            }
        }
    }
    return path;
}

// Two controls shown together can clash; ones on different pages of one stack cannot.
bool ShownTogether(const PagePath& a, const PagePath& b) {
    // Two controls are on screen together unless some stack appears in both paths with different
    // pages. Controls on tabs 0 and 1 of one tab widget can therefore share a key.
    for (const auto& [stack, page] : a)
        for (const auto& [otherStack, otherPage] : b)
            if (stack == otherStack && page != otherPage) return false;
    return true;
}

} // namespace

// Uses the buddy if one is set. Otherwise it finds the input from the label's place in its layout:
// the next cell to the right in a grid row, the field of a form row, or the next item that is not
// a spacer in a box layout.
QWidget* LabelledInput(QLabel* label) {
    if (!label) return nullptr;
    if (label->buddy()) return label->buddy();
    QWidget* parent = label->parentWidget();
    if (!parent) return nullptr;
    int index = -1;
    QLayout* layout = HoldingLayout(parent->layout(), label, index);
    if (!layout) return nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, col = 0, rowSpan = 0, colSpan = 0;
        grid->getItemPosition(index, &row, &col, &rowSpan, &colSpan);
        // Starts after the label's own span: a label at row 2, column 0 with span 1 checks row 2
        // from column 1 onward and uses the first cell that is filled.
        for (int c = col + colSpan; c < grid->columnCount(); ++c)
            if (QLayoutItem* next = grid->itemAtPosition(row, c)) return InputIn(next);
        return nullptr;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role;
        form->getItemPosition(index, &row, &role);
        // A label that sits in a field role, or spans the row, has no input to its right.
        return role == QFormLayout::LabelRole ? InputIn(form->itemAt(row, QFormLayout::FieldRole))
                                              : nullptr;
    }
    if (qobject_cast<QBoxLayout*>(layout)) {
        for (int i = index + 1; i < layout->count(); ++i) {
            QLayoutItem* next = layout->itemAt(i);
            if (next->spacerItem()) continue;
            return InputIn(next);
        }
    }
    return nullptr;
}

QString KeyedText(const QWidget* control) {
    if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
    return QString();
}

namespace {
void SetText(QWidget* control, const QString& text) {
    if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
}
} // namespace

// Returns the buttons with non-empty captions, and the labels that lead to an input, in tab order.
// Labels whose Tag property is 1 are skipped. Parts of composite widgets are left out.
QList<QWidget*> KeyedControls(QWidget* window) {
    QList<QWidget*> out;
    if (!window) return out;
    for (QWidget* w : ChainOf(window)) {
        if (InsideCompositeWidget(w, window)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!WithoutAccelerator(b->text()).trimmed().isEmpty()) out << b;
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->property("Tag").toInt() == 1 ||
                WithoutAccelerator(l->text()).trimmed().isEmpty())
                continue;
            if (QWidget* input = LabelledInput(l)) {
                // Sets the buddy so that the label's Alt key moves focus to the input found by
                // layout.
                if (!l->buddy()) l->setBuddy(input);
                out << l;
            }
        }
    }
    return out;
}

// Keys that controls already have stay as they are. Every other control gets its fixed caption
// key, or else the first pool letter that is not reserved and not taken by a control shown with
// it. Because this runs in tab order, two plain captions on one page get B and then G.
void AssignAccelerators(QWidget* window) {
    if (!window) return;
    const QList<QWidget*> controls = KeyedControls(window);
    // The menu bar's keys are reserved for pool letters only. A fixed caption key is checked only
    // against controls.
    QString reserved = FixedLetters();
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuWidget())
        if (auto* bar = qobject_cast<QMenuBar*>(main->menuWidget()))
            for (QAction* a : bar->actions())
                if (const QChar k = AcceleratorOf(a->text()); !k.isNull()) reserved += k;

    struct Given {
        QChar key;
        PagePath pages;
    };
    QList<Given> given;
    // The keys already there stay.
    QList<int> open;
    for (int i = 0; i < controls.size(); ++i) {
        const QChar k = AcceleratorOf(KeyedText(controls.at(i)));
        if (k.isNull())
            open << i;
        else
            given << Given{k, PagesOf(controls.at(i), window)};
    }
    auto taken = [&given](QChar key, const PagePath& pages) {
        for (const Given& g : given)
            if (g.key == key && ShownTogether(g.pages, pages)) return true;
        return false;
    };
    for (int i : open) {
        QWidget* c = controls.at(i);
        const QString caption = WithoutAccelerator(KeyedText(c));
        const PagePath pages = PagesOf(c, window);
        QChar key = FixedKey(caption);
        if (!key.isNull() && taken(key, pages)) key = QChar();
        if (key.isNull()) {
            for (QChar k : Pool()) {
                if (!reserved.contains(k) && !taken(k, pages)) {
                    key = k;
                    break;
                }
            }
        }
        // More controls than keys: left without one.
        if (key.isNull()) continue; // more controls than keys: left without one
        SetText(c, WithAccelerator(caption, key));
        // Stored so that SetKeyedText can put the same key back when the caption changes.
        c->setProperty("accelerator", QString(key));
        // Added to given at once, so later controls in the loop see this key as taken.
        given << Given{key, pages};
    }
}

QString WithFixedKey(const QString& caption) {
    const QChar key = FixedKey(caption);
    return key.isNull() ? caption : WithAccelerator(caption, key);
}

// Reapplies the key stored by AssignAccelerators to new text. A control with no stored key gets
// the text as it is, and a null control is ignored.
void SetKeyedText(QWidget* control, const QString& text) {
    const QString key = control ? control->property("accelerator").toString() : QString();
    SetText(control, key.isEmpty() ? text : WithAccelerator(text, key.at(0)));
}

// --- Tab and tables ---------------------------------------------------------------------

namespace {

// Tab in a table's cell editor moves on to the next cell, except from the
// last cell (Shift+Tab: the first), where the edit is kept and the focus
// leaves the table.
class TTabLeaver : public QObject {
public:
    explicit TTabLeaver(QAbstractItemView* view) : QObject(view), m_view(view) {}

    bool eventFilter(QObject* obj, QEvent* e) override {
        // Cell editors are created as children of the viewport. The filter goes onto each new
        // editor one event-loop turn later, after the delegate's filter, and Qt runs the filter
        // installed last first. The QPointer skips an editor that is destroyed before then.
        if (obj == m_view->viewport() && e->type() == QEvent::ChildAdded) {
            // After the delegate's own filter, so that this one sees the keys first.
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
                QTimer::singleShot(0, this, [this, editor = QPointer<QWidget>(child)] {
                    if (editor) editor->installEventFilter(this);
                });
            return false;
        }
        if (e->type() != QEvent::KeyPress || obj == m_view->viewport()) return false;
        const auto* ke = static_cast<QKeyEvent*>(e);
        const bool back = ke->key() == Qt::Key_Backtab ||
                          (ke->key() == Qt::Key_Tab && ke->modifiers() & Qt::ShiftModifier);
        if (ke->key() != Qt::Key_Tab && !back) return false;
        const QAbstractItemModel* model = m_view->model();
        const QModelIndex at = m_view->currentIndex();
        if (!model || !at.isValid()) return false;
        // Tab is only acted on at the last cell of the model, and Shift+Tab at the first. Anywhere
        // else the key passes on to the delegate.
        const bool edge =
            back ? at.row() == 0 && at.column() == 0
                 : at.row() == model->rowCount() - 1 && at.column() == model->columnCount() - 1;
        if (!edge) return false;
        auto* editor = qobject_cast<QWidget*>(obj);
        // These are protected slots of the view, so they are called through the meta-object. The
        // value is committed first, so closing the editor does not lose the edit.
        QMetaObject::invokeMethod(m_view, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(
            m_view, "closeEditor", Q_ARG(QWidget*, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        m_view->setFocus(Qt::TabFocusReason);
        QWidget* n = back ? m_view->previousInFocusChain() : m_view->nextInFocusChain();
        // Skips widgets that take no tab focus, are hidden or disabled, or lie inside the view
        // itself. The search stops if it comes back round to the view.
        while (n && n != m_view &&
               (!(n->focusPolicy() & Qt::TabFocus) || !n->isVisible() || !n->isEnabled() ||
                m_view->isAncestorOf(n)))
            n = back ? n->previousInFocusChain() : n->nextInFocusChain();
        if (n && n != m_view) n->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }

private:
    QAbstractItemView* m_view;
};

} // namespace

// Runs once per view, using the tabLeaves property. Tab key navigation is turned off so Tab from a
// view that is not editing leaves it. The filter is parented to the view, and editors that are
// already open get it at once.
void LetTabLeave(QAbstractItemView* view) {
    if (!view || view->property("tabLeaves").toBool()) return;
    view->setTabKeyNavigation(false);
    auto* leaver = new TTabLeaver(view);
    view->viewport()->installEventFilter(leaver);
    for (QWidget* editor : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        editor->installEventFilter(leaver);
    view->setProperty("tabLeaves", true);
}

namespace {

class TListKeys : public QObject {
public:
    TListKeys(QAbstractItemView* list, std::function<void()> onEnter,
              std::function<void()> onDelete)
        : QObject(list), m_list(list), m_enter(std::move(onEnter)), m_delete(std::move(onDelete)) {}

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* ke = static_cast<QKeyEvent*>(e);
        // Only unmodified keys count, although keypad Enter is allowed.
        if ((ke->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        const std::function<void()>* run = nullptr;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            run = &m_enter;
        else if (ke->key() == Qt::Key_Delete)
            run = &m_delete;
        // Keys of an open cell editor are the editor's.
        if (!run || !*run || QApplication::focusWidget() != m_list) return false;
        // While the list itself has focus, the key is consumed even when there is no current row.
        // The callback runs only when there is one.
        if (m_list->currentIndex().isValid()) (*run)();
        return true;
    }

private:
    QAbstractItemView* m_list;
    std::function<void()> m_enter;
    std::function<void()> m_delete;
};

} // namespace

void BindListKeys(QAbstractItemView* list, std::function<void()> onEnter,
                  std::function<void()> onDelete) {
    if (list)
        list->installEventFilter(new TListKeys(list, std::move(onEnter), std::move(onDelete)));
}

// Returns the first field in tab order that can be typed into or toggled: visible, enabled and
// reachable by Tab. Read-only line edits and plain buttons are never chosen. Parts of composite
// widgets count only if they are line edits.
QWidget* FirstInput(QWidget* window) {
    if (!window) return nullptr;
    for (QWidget* w : ChainOf(window)) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (InsideCompositeWidget(w, window) && !qobject_cast<QLineEdit*>(w)) continue;
        if (auto* le = qobject_cast<QLineEdit*>(w); le && le->isReadOnly()) continue;
        if (IsInput(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) return w;
    }
    return nullptr;
}

void LetCtrlTabSwitch(QTabWidget* tabs) {
    if (!tabs || tabs->property("ctrlTabSwitches").toBool()) return;
    tabs->setProperty("ctrlTabSwitches", true);
    auto step = [tabs](int by) {
        // Only between the pages the user sees tabs of: a window that shows
        // one page at a time changes its pages itself.
        if (!tabs->tabBar()->isVisible()) return;
        const int n = tabs->count();
        for (int i = 1; i < n; ++i) {
            // Wraps in both directions and skips hidden or disabled tabs. With 4 tabs on page 0
            // and a step of -1, ((0-1)%4+4)%4 gives page 3.
            const int page = ((tabs->currentIndex() + by * i) % n + n) % n;
            if (tabs->isTabVisible(page) && tabs->isTabEnabled(page)) {
                tabs->setCurrentIndex(page);
                if (QWidget* first = FirstInput(tabs->currentWidget()))
                    first->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    };
    // Both Ctrl+Shift+Tab and Ctrl+Shift+Backtab are listed, since Shift+Tab may arrive as either
    // key.
    const QList<QPair<QKeySequence, int>> keys = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [key, by] : keys) {
        auto* s = new QShortcut(key, tabs);
        // Active only while focus is inside this tab widget, so nested or sibling tab widgets each
        // switch their own pages.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(s, &QShortcut::activated, tabs, [step, by = by] { step(by); });
    }
}

void ApplyKeyboardConventions(QWidget* window) {
    if (!window) return;
    AssignAccelerators(window);
    // Only tab widgets and views of this window are set up, so windows nested inside it are left
    // to their own Show event. Views parented by a combo box are skipped.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        if (tabs->window() == window) LetCtrlTabSwitch(tabs);
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        if (view->window() == window && !qobject_cast<QComboBox*>(view->parentWidget()))
            LetTabLeave(view);
    // Focus moves to the first input when nothing has focus, when a plain button has it, or when
    // the focused widget is hidden.
    QWidget* focus = window->focusWidget();
    if (!focus || IsPlainButton(focus) || !focus->isVisibleTo(window))
        if (QWidget* first = FirstInput(window)) first->setFocus(Qt::TabFocusReason);
}

namespace {

class TKeyboardConventions : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* e) override {
        // Sees the Show of every widget in the application but acts only on top-level dialogs and
        // windows. It returns false, so the show always goes ahead.
        if (e->type() == QEvent::Show && obj->isWidgetType()) {
            auto* w = static_cast<QWidget*>(obj);
            const Qt::WindowType type = w->windowType();
            // Qt's own dialogs and pop-ups keep their ways.
            if (w->isWindow() && (type == Qt::Dialog || type == Qt::Window) &&
                !QByteArray(w->metaObject()->className()).startsWith('Q'))
                ApplyKeyboardConventions(w);
        }
        return false;
    }
};

} // namespace

// Needs the application object to exist, and installs one filter only, parented to the
// application, however often it is called.
void InstallKeyboardConventions() {
    static QObject* installed = nullptr;
    if (installed || !qApp) return;
    installed = new TKeyboardConventions(qApp);
    qApp->installEventFilter(installed);
}
