#pragma once

// What every window of the program shares: the button kinds with their Thai
// captions and pictures, the coloured header panels, Enter moving to the next
// field, clearing a form, the list/edit page swap, the keys of line-item
// grids, the font and month lists, rounded borderless windows and the small
// layout helpers of resize handlers.

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QObject;
class QPainter;
class QTabWidget;
class QTableView;
class QTableWidget;
class QWidget;

// --- pictures ---------------------------------------------------------------------

// The 42 pictures, numbered 0..41 in this order of names.
constexpr int GlyphCount = 42;
const QStringList& GlyphNames();
// Picture number n (24 x 24, with a double-size version for dense screens);
// a null icon outside 0..41.
QIcon Glyph(int number);
// The picture drawn at any size (what Glyph() is made of).
QPixmap GlyphPixmap(int number, int size);
// Puts picture `number` into a button, a menu entry (QAction) or a label;
// numbers outside 0..41 are ignored. The number is kept in the control's
// "glyph" property.
void SetGlyph(int number, QObject* control);

// --- button kinds -------------------------------------------------------------------

enum TButtonKind {
    bkAdd = 0,    // "เพิ่ม"
    bkDelete = 1, // "ลบ"
    bkCancel = 2, // "ยกเลิก"
    bkSave = 3,   // "บันทึก"
    bkSearch = 4, // "ค้นหา"
    bkEdit = 5,   // "แก้ไข"
    bkPick = 6,   // "เลือก"
};
struct TButtonKindInfo {
    int glyph;
    QString caption;
    QString hint;
};
// The picture, caption and hint of a kind; kinds outside 0..6 give glyph -1.
TButtonKindInfo ButtonKindInfo(int kind);
// Sets picture, caption and hint (tool tip) of the button; other kinds are ignored.
void SetButtonKind(QAbstractButton* button, int kind);

// --- header panels ------------------------------------------------------------------

// Colour index 0..14 by the panel's Tag; a Tag above 100 selects the second
// style (no indent before the caption tab).
struct TPanelStyle {
    QColor color;
    bool secondStyle = false;
};
QColor PanelColor(int index); // indices outside 0..14 give colour 0
QColor DisabledPanelColor();  // (108, 111, 104)
TPanelStyle PanelStyleOf(int tag, bool enabled);
// Text colour on a tab of this colour: white, or dark on very light colours.
QColor PanelTextColor(const QColor& tabColor);
// Height of the caption tab for a font.
int PanelTabHeight(const QFont& font);
// Paints a header panel: background, the rounded caption tab and the tinted band below it.
void PaintPanel(QPainter& painter, const QRect& rect, int tag, bool enabled, const QString& caption,
                const QFont& font);

// A header panel: a frame whose Tag picks its colour and that draws its
// caption in a tab at its top. Its contents start below the tab.
class TPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)
public:
    explicit TPanel(QWidget* parent = nullptr);
    TPanel(int tag, const QString& caption, QWidget* parent = nullptr);
    int tag() const { return m_tag; }
    void setTag(int tag);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // The rectangle of the caption tab.
    QRect tabRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    void updateMargins();
    int m_tag = 0;
    QString m_caption;
};

// --- keys and input -----------------------------------------------------------------

// Every input field inside the form (line edits, combo boxes, spin and date
// boxes, check boxes, radio buttons) moves the focus to the next control in
// tab order on Enter, also for fields added later under the same window.
void InstallEnterAdvance(QWidget* form);
// Moves the focus from w to the next focusable control in tab order.
void FocusNext(QWidget* w);

// Clears the controls lying directly in the container: line edits emptied,
// combo boxes unselected and emptied, date boxes set to today, check boxes
// and radio buttons cleared, radio groups (group boxes of radio buttons)
// unselected, memos emptied, labels whose Tag is 1 emptied.
void ResetInputs(QWidget* container);

// Register windows: page Tag 1 is the list, Tag 0 the edit page. Shows the
// page of the mode and gives the two buttons kinds 0/1 (list) or 3/2 (edit).
// A page control with fewer than two pages is left alone.
void SetEditMode(QTabWidget* pages, bool listing, QAbstractButton* first, QAbstractButton* second);

// Key handling of grids in which the user types lines (row numbers in the
// vertical header, first data row 0). Returns true when the key was used:
// - Down on the last row whose first cell is not empty adds a row, puts the
//   cursor in its second column and renumbers the rows;
// - Up on an empty last row (first cell empty) removes it while at least two
//   rows remain;
// - Delete on a row whose second cell is not empty asks
//   "ต้องการลบบรรทัดที่เลือกใช่หรือไม่ ?" and removes the row unless the answer is No.
bool GridKeys(QTableWidget* grid, int key);
// Installs GridKeys as the grid's key handler.
void InstallGridKeys(QTableWidget* grid);
extern const QString GridDeleteQuestion;

// --- lists ----------------------------------------------------------------------------

// The screen's font families; `selected` is chosen when it is one of them.
void FillFontList(QComboBox* combo, const QString& selected);
// The twelve full Thai month names; `month` (1..12, anything else 1) is chosen.
void FillMonthList(QComboBox* combo, int month);

// --- windows and layout ---------------------------------------------------------------

// Cuts a borderless window's outline to a rounded rectangle (radius 10) of its
// size, and keeps it so when the window is resized.
void ShowRounded(QWidget* window);

// Margin of a grid's width that columns do not share: 33 for grids bound to
// data (row indicator, scroll bar), 21 for plain grids.
int GridMargin(bool dataBound);
// Each column gets its percentage of (width - margin); a column given 0 takes what remains.
void FitColumns(QTableView* grid, const QList<int>& percentages, bool dataBound);
// That column takes the width less the other columns and the margin.
void FillColumn(QTableView* grid, int column, bool dataBound);
// Puts the control's right edge 4 pixels left of x.
void PlaceLeftOf(QWidget* control, int x);
// Buttons of the panel lying left of `width` are moved so that a group of
// that width is centred in the panel (their first positions are remembered,
// so it can run on every resize).
void CenterButtons(QWidget* panel, int width);

// The program's screen font: a Thai font of the system (Loma, else Garuda,
// else Tahoma-like fallbacks), and aliases for the Windows font names that
// year databases name as print fonts.
void ApplyThaiFont();

// Fills a combo box or list with pick-list items ("12..name"), each item's
// record number as its data; a combo box then shows its first item.
void FillList(QWidget* control, const QStringList& items);
// Selects the item whose key (the number before "..") is recordNumber; no
// item is selected when none has it.
void SelectItemByKey(QComboBox* list, qint64 recordNumber);
