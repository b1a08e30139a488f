#pragma once

// Working every window by keyboard alone: an Alt key on every button, tab
// and label of an input, no clash inside a window; Tab leaving every table;
// a window opening with the focus on its first input.

#include <QChar>
#include <QList>
#include <QString>

#include <functional>

class QAbstractItemView;
class QLabel;
class QTabWidget;
class QWidget;

// The letter of a caption's Alt key ("บันทึก (&S)" gives 'S'), null without one.
QChar AcceleratorOf(const QString& text);

// The input a label names: its buddy, else the input placed right of it in
// its layout (in a grid the next column of the same row, in a row of boxes
// the next item, in a form layout the row's field). Null for a label that
// names no input (a value shown, a hint, a heading).
QWidget* LabelledInput(QLabel* label);

// The controls of a window that carry an Alt key, in tab order: buttons
// with text and the labels of inputs (their buddy is set on the way). The
// pages of a tab widget are switched with Ctrl+Tab and Ctrl+PgDn instead.
QList<QWidget*> KeyedControls(QWidget* window);
// The text of a keyed control (a button's or a label's).
QString KeyedText(const QWidget* control);

// Gives every keyed control of the window that has none an Alt key. The
// fixed captions keep their fixed keys (บันทึก S, ยกเลิก C, เพิ่ม A, ลบ D,
// แก้ไข E, ค้นหา F, เลือก and พิมพ์ P, ตกลง O); those letters and the keys of
// the window's menu bar are never given to anything else, so a button that
// changes its kind later cannot clash. The other controls take the next free
// key (B, G, H, ... Z, 1 ... 9, 0) in tab order; controls on different pages
// of one tab widget may share a key, as they are never shown together.
void AssignAccelerators(QWidget* window);

// A fixed caption with its fixed key ("บันทึก (&S)"), any other as it is:
// for buttons that change between fixed captions while the window is open.
QString WithFixedKey(const QString& caption);
// Sets the text of a keyed control keeping the Alt key it was given.
void SetKeyedText(QWidget* control, const QString& text);

// Tab and Shift+Tab leave the table for the next and previous control; the
// arrow keys move inside it.
void LetTabLeave(QAbstractItemView* view);

// A list whose rows are edited or deleted by double-click does the same with
// the keys: Enter runs `onEnter`, Delete runs `onDelete` (either may be
// empty), while the list has the focus and a row is current.
void BindListKeys(QAbstractItemView* list, std::function<void()> onEnter,
                  std::function<void()> onDelete);

// Ctrl+Tab and Ctrl+PgDn show the next page of the tab widget, Ctrl+Shift+Tab
// and Ctrl+PgUp the previous one, wherever the focus is inside it (also in a
// table or a pick list), skipping hidden tabs; the focus goes to the page's
// first input. A tab widget whose tab bar is hidden is left alone.
void LetCtrlTabSwitch(QTabWidget* tabs);

// The first input of the window in tab order (a text field, pick list, date
// or number box, check or radio button, list or table) that can take the
// focus now; null when it has none.
QWidget* FirstInput(QWidget* window);

// What every window of the program gets when it is first shown: its Alt
// keys, tables that Tab leaves, and, when the focus would rest on a button
// or nowhere, the focus on its first input. Qt's own dialogs are left as
// they are. Installed once for the application.
void InstallKeyboardConventions();
// The same for one window, at once (what the installed filter does).
void ApplyKeyboardConventions(QWidget* window);
