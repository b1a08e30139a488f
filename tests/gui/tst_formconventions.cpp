/*
 * Checks the shared form helpers one at a time on widgets built inside each test: the numbered
 * glyph set and how SetGlyph and SetButtonKind apply it, panel colours and painting, Enter moving
 * between fields, clearing a form's inputs, switching a tabbed form between its list and edit
 * pages, the key handling of entry grids, the month and font lists, the rounded window mask,
 * column and button layout, and lists whose items carry a number before their text. No test shares
 * state with another. The grid test takes its delete confirmation from a scripted responder that
 * is queued with the answers and records every question asked.
 */
#include "common/thai.h"
#include "gui/formconventions.h"
#include "gui/messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

class TstFormConventions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillListCarriesRecordNumbers();
    void selectItemByKey_data();
    void selectItemByKey();
    void selectItemByKeyClearsOldSelection();
    void glyphNamesInOrder();
    void glyphsAreDrawnAndDistinct();
    void setGlyph_data();
    void setGlyph();
    void buttonKinds_data();
    void buttonKinds();
    void panelStyle_data();
    void panelStyle();
    void panelPainting();
    void panelTextOnLightColours();
    void enterMovesToNextField();
    void resetInputsClearsDirectChildrenOnly();
    void editMode_data();
    void editMode();
    void editModeLeavesSinglePageAlone();
    void gridKeys_data();
    void gridKeys();
    void monthList_data();
    void monthList();
    void fontList();
    void roundedWindow();
    void layoutHelpers();
};

namespace {
// Renders an icon at 24 by 24 with a device ratio of 1 and converts it to ARGB32, so icons from
// buttons, actions and Glyph() can be compared pixel for pixel.
QImage Img(const QIcon& icon) {
    return icon.pixmap(QSize(24, 24), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}
} // namespace

// There are 42 names, and a glyph's number is its place in alphabetical order, so adding a name
// shifts the number of every glyph after it; the spot checks and the sort check both guard that
// order.
void TstFormConventions::glyphNamesInOrder() {
    const QStringList& n = GlyphNames();
    QCOMPARE(n.size(), 42);
    QCOMPARE(n.at(0), QStringLiteral("accept"));
    QCOMPARE(n.at(1), QStringLiteral("add"));
    QCOMPARE(n.at(12), QStringLiteral("delete"));
    QCOMPARE(n.at(24), QStringLiteral("pencil"));
    QCOMPARE(n.at(30), QStringLiteral("remove"));
    QCOMPARE(n.at(31), QStringLiteral("save"));
    QCOMPARE(n.at(32), QStringLiteral("search"));
    QCOMPARE(n.at(41), QStringLiteral("wired"));
    QStringList sorted = n;
    sorted.sort();
    QCOMPARE(n, sorted); // numbered in the order of their names
}

// Each glyph must have more than 40 of its 576 pixels with alpha above 128, and it must differ
// from every glyph before it; a failure names the glyph or the pair involved.
void TstFormConventions::glyphsAreDrawnAndDistinct() {
    QList<QImage> images;
    for (int i = 0; i < GlyphCount; ++i) {
        const QImage img = Img(Glyph(i));
        QCOMPARE(img.size(), QSize(24, 24));
        int opaque = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                opaque += qAlpha(img.pixel(x, y)) > 128;
        QVERIFY2(opaque > 40, qPrintable(GlyphNames().at(i)));
        for (int j = 0; j < images.size(); ++j)
            QVERIFY2(images[j] != img,
                     qPrintable(GlyphNames().at(j) + " == " + GlyphNames().at(i)));
        images << img;
    }
    // Numbers outside 0 to 41 give a null icon, not a wrapped or clamped one.
    QVERIFY(Glyph(42).isNull());
    QVERIFY(Glyph(-1).isNull());
}

// Each row gives the kind of control, the number passed to SetGlyph and the glyph that must end up
// shown; out-of-range numbers such as 42 and -1 are ignored, so the glyph 5 set first stays.
void TstFormConventions::setGlyph_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("shown");
    QTest::newRow("button") << "button" << 31 << 31;
    QTest::newRow("menu entry") << "action" << 26 << 26;
    QTest::newRow("picture") << "label" << 20 << 20;
    QTest::newRow("button 42 ignored") << "button" << 42 << 5;
    QTest::newRow("action -1 ignored") << "action" << -1 << 5;
}

void TstFormConventions::setGlyph() {
    QFETCH(QString, control);
    QFETCH(int, number);
    QFETCH(int, shown);
    QPushButton b;
    QAction a(nullptr);
    QLabel l;
    // Only one of the three controls is used per row; the other two are built and left alone.
    QObject* o = control == "button"   ? static_cast<QObject*>(&b)
                 : control == "action" ? static_cast<QObject*>(&a)
                                       : &l;
    SetGlyph(5, o);
    SetGlyph(number, o);
    // The glyph number is kept in the object's "glyph" property as well as drawn.
    QCOMPARE(o->property("glyph").toInt(), shown);
    QImage got;
    // A label shows the glyph as its pixmap, while buttons and actions show it as their icon.
    if (o == &b)
        got = Img(b.icon());
    else if (o == &a)
        got = Img(a.icon());
    else
        got = l.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(got, Img(Glyph(shown)));
}

// Kinds 0 to 6 each set a caption, a tooltip and a glyph, whose number follows the sorted names: 1
// is add, 12 delete, 30 remove, 31 save, 32 search and 24 pencil.
void TstFormConventions::buttonKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("glyph");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    // The caption carries Alt + the initial of the English verb.
    QTest::newRow("0 add") << 0 << 1 << "เพิ่ม (&A)"
                           << "เพิ่มข้อมูล";
    QTest::newRow("1 delete") << 1 << 12 << "ลบ (&D)"
                              << "ลบข้อมูล";
    QTest::newRow("2 cancel") << 2 << 30 << "ยกเลิก (&C)"
                              << "ยกเลิกเพิ่ม/แก้ไขข้อมูล";
    QTest::newRow("3 save") << 3 << 31 << "บันทึก (&S)"
                            << "บันทึกข้อมูล";
    QTest::newRow("4 search") << 4 << 32 << "ค้นหา (&F)"
                              << "ค้นหาข้อมูล";
    QTest::newRow("5 edit") << 5 << 24 << "แก้ไข (&E)"
                            << "แก้ไขข้อมูล";
    QTest::newRow("6 pick") << 6 << 2 << "เลือก (&P)"
                            << "เลือกข้อมูลที่เลือกไว้";
}

void TstFormConventions::buttonKinds() {
    QFETCH(int, kind);
    QFETCH(int, glyph);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QPushButton b(QStringLiteral("x"));
    SetButtonKind(&b, kind);
    QCOMPARE(b.text(), caption);
    QCOMPARE(b.toolTip(), hint);
    QCOMPARE(Img(b.icon()), Img(Glyph(glyph)));
    // An unknown kind leaves the button as it is.
    SetButtonKind(&b, 7);
    QCOMPARE(b.text(), caption);
}

// Each row gives a panel tag, whether it is enabled, the colour expected and whether the second
// style is expected. Tags 101 and 102 select the second style, with 102 sharing tag 2's green,
// while 100 stays in the first style with tag 0's colour. A disabled panel is grey whatever its
// tag.
void TstFormConventions::panelStyle_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("second");
    QTest::newRow("0") << 0 << true << QColor(63, 77, 169) << false;
    QTest::newRow("2") << 2 << true << QColor(45, 132, 47) << false;
    QTest::newRow("14") << 14 << true << QColor(242, 60, 6) << false;
    QTest::newRow("101") << 101 << true << QColor(150, 41, 120) << true;
    QTest::newRow("102") << 102 << true << QColor(45, 132, 47) << true;
    QTest::newRow("100 is colour 0 in the first style")
        << 100 << true << QColor(63, 77, 169) << false;
    QTest::newRow("102 disabled") << 102 << false << QColor(108, 111, 104) << true;
}

void TstFormConventions::panelStyle() {
    QFETCH(int, tag);
    QFETCH(bool, enabled);
    QFETCH(QColor, color);
    QFETCH(bool, second);
    const TPanelStyle s = PanelStyleOf(tag, enabled);
    QCOMPARE(s.color, color);
    QCOMPARE(s.secondStyle, second);
}

void TstFormConventions::panelPainting() {
    TPanel second(102, QStringLiteral("รายละเอียดการรับจ่ายงบประมาณ .-"));
    TPanel first(2, QStringLiteral("รายละเอียดการรับจ่ายงบประมาณ .-"));
    second.resize(500, 120);
    first.resize(500, 120);
    // The tab height comes from the panel itself, so the sample points stay inside the tab
    // whatever the font.
    const int tabH = second.tabRect().height();
    QImage a = second.grab().toImage();
    QImage b = first.grab().toImage();
    const QColor green(45, 132, 47);
    // Second style: the tab starts at the left edge; first style: indented.
    QCOMPARE(a.pixelColor(3, tabH - 3), green);
    QVERIFY(b.pixelColor(3, tabH - 3) != green);
    QCOMPARE(b.pixelColor(12, tabH - 3), green);
    // The band below the tab: the colour 70 % toward white.
    QCOMPARE(a.pixelColor(250, 90),
             QColor(45 + (255 - 45) * 0.7 + 0.5, 132 + (255 - 132) * 0.7 + 0.5,
                    47 + (255 - 47) * 0.7 + 0.5));
    // Right of the tab, above the band: the plain background.
    QVERIFY(a.pixelColor(495, 3) != green);
    QVERIFY(second.tabRect().width() < 500);
    // Disabled: grey.
    second.setEnabled(false);
    a = second.grab().toImage();
    QCOMPARE(a.pixelColor(3, tabH - 3), QColor(108, 111, 104));
    // An empty caption is measured as ten "X".
    TPanel empty(0, QString());
    empty.resize(500, 100);
    QCOMPARE(empty.tabRect().width(),
             empty.fontMetrics().horizontalAdvance(QString(10, u'X')) + 30);
    // A caption wider than the panel: the tab stops at the panel's edge.
    TPanel narrow(100, QString(80, u'ก'));
    narrow.resize(120, 60);
    QCOMPARE(narrow.tabRect().right(), 119);
}

// The text colour follows the panel colour: white on colours 0 and 4, something other than white
// on the light colour 9.
void TstFormConventions::panelTextOnLightColours() {
    QCOMPARE(PanelTextColor(PanelColor(0)), QColor(Qt::white));
    QCOMPARE(PanelTextColor(PanelColor(4)), QColor(Qt::white));
    QVERIFY(PanelTextColor(PanelColor(9)) != QColor(Qt::white)); // (210, 219, 49)
}

// Return and the keypad Enter both move the focus forward, through an editable combo box and a
// date field, and the last input hands the focus to the first button.
void TstFormConventions::enterMovesToNextField() {
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* e1 = new QLineEdit(&form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    auto* date = new QDateEdit(&form);
    auto* ok = new QPushButton(QStringLiteral("ตกลง"), &form);
    auto* cancel = new QPushButton(QStringLiteral("ยกเลิก"), &form);
    for (QWidget* w :
         {static_cast<QWidget*>(e1), static_cast<QWidget*>(combo), static_cast<QWidget*>(date),
          static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)})
        lay->addWidget(w);
    InstallEnterAdvance(&form);
    form.show();
    // The form is made the active window and the test waits for it, since focus changes and key
    // clicks only take effect in the active window.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    e1->setFocus();
    QTRY_VERIFY(e1->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(combo->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QVERIFY(date->hasFocus());
    // Enter in the last field moves to the first button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(ok->hasFocus());
}

// ResetInputs empties edits, memos and combo boxes (their items too, not only the selection), sets
// dates to today, unchecks check boxes and radio buttons, and clears labels carrying a Tag
// property. Labels without Tag are left alone.
void TstFormConventions::resetInputsClearsDirectChildrenOnly() {
    QWidget form;
    auto* edit = new QLineEdit(QStringLiteral("ข้อความ"), &form);
    auto* combo = new QComboBox(&form);
    combo->addItems({QStringLiteral("1..ก"), QStringLiteral("2..ข")});
    combo->setCurrentIndex(1);
    auto* date = new QDateEdit(QDate(2000, 1, 1), &form);
    auto* check = new QCheckBox(&form);
    check->setChecked(true);
    auto* radio = new QRadioButton(&form);
    radio->setChecked(true);
    auto* group = new QGroupBox(&form);
    // A radio button inside a group box is cleared as well, whereas the line edit inside a plain
    // child widget keeps its text.
    auto* r1 = new QRadioButton(group);
    new QRadioButton(group);
    r1->setChecked(true);
    auto* memo = new QPlainTextEdit(QStringLiteral("บันทึก"), &form);
    auto* tagged = new QLabel(QStringLiteral("1,500.00"), &form);
    tagged->setProperty("Tag", 1);
    auto* plain = new QLabel(QStringLiteral("เงินสด"), &form);
    auto* inner = new QWidget(&form);
    auto* nested = new QLineEdit(QStringLiteral("คงไว้"), inner);

    ResetInputs(&form);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(combo->count(), 0);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(date->date(), QDate::currentDate());
    QVERIFY(!check->isChecked());
    QVERIFY(!radio->isChecked());
    QVERIFY(!r1->isChecked());
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(tagged->text(), QString());
    QCOMPARE(plain->text(), QStringLiteral("เงินสด"));
    QCOMPARE(nested->text(), QStringLiteral("คงไว้"));
}

// The list page carries Tag 1 and the edit page Tag 0. Listing shows page 0 alone with the add and
// delete captions; editing shows page 1 alone with the save and cancel captions.
void TstFormConventions::editMode_data() {
    QTest::addColumn<bool>("listing");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("list") << true << 0 << "เพิ่ม (&A)"
                          << "ลบ (&D)";
    QTest::newRow("edit") << false << 1 << "บันทึก (&S)"
                          << "ยกเลิก (&C)";
}

void TstFormConventions::editMode() {
    QFETCH(bool, listing);
    QFETCH(int, page);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QTabWidget pages;
    auto* list = new QWidget;
    list->setProperty("Tag", 1);
    auto* edit = new QWidget;
    edit->setProperty("Tag", 0);
    pages.addTab(list, QStringLiteral("รายการ"));
    pages.addTab(edit, QStringLiteral("แก้ไข"));
    QPushButton b1, b2;
    SetEditMode(&pages, listing, &b1, &b2);
    QCOMPARE(pages.currentIndex(), page);
    QCOMPARE(pages.isTabVisible(0), listing);
    QCOMPARE(pages.isTabVisible(1), !listing);
    QCOMPARE(b1.text(), first);
    QCOMPARE(b2.text(), second);
}

// With only one page there is nothing to switch, so the page stays visible and the buttons keep
// their own captions.
void TstFormConventions::editModeLeavesSinglePageAlone() {
    QTabWidget pages;
    auto* only = new QWidget;
    only->setProperty("Tag", 0);
    pages.addTab(only, QStringLiteral("หน้าเดียว"));
    QPushButton b1(QStringLiteral("a")), b2(QStringLiteral("b"));
    SetEditMode(&pages, true, &b1, &b2);
    QVERIFY(pages.isTabVisible(0));
    QCOMPARE(b1.text(), QStringLiteral("a"));
}

// The two string lists fill columns 0 and 1 of each row. The cursor point holds row in x and
// column in y, and -1 in either skips that check.
void TstFormConventions::gridKeys_data() {
    QTest::addColumn<QStringList>("firstCells");  // first cell of each row
    QTest::addColumn<QStringList>("secondCells"); // second cell of each row
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("rows");      // rows afterwards
    QTest::addColumn<int>("questions"); // questions asked
    QTest::addColumn<QPoint>("cursor"); // (row, column) afterwards; (-1,-1) when not checked
    // Two filled rows with the cursor on row 1: Down adds row 2 and puts the cursor on it in
    // column 1. An empty last row, or an inner row, adds nothing.
    QTest::newRow("down on a filled last row adds one")
        << QStringList{"01/10/2568", "02/10/2568"} << QStringList{"ก", "ข"} << 1
        << int(Qt::Key_Down) << QList<bool>{} << 3 << 0 << QPoint(2, 1);
    QTest::newRow("down on an empty last row adds nothing")
        << QStringList{"01/10/2568", ""} << QStringList{"ก", ""} << 1 << int(Qt::Key_Down)
        << QList<bool>{} << 2 << 0 << QPoint(-1, -1);
    QTest::newRow("down on an inner row adds nothing")
        << QStringList{"01/10/2568", "02/10/2568"} << QStringList{"ก", "ข"} << 0
        << int(Qt::Key_Down) << QList<bool>{} << 2 << 0 << QPoint(-1, -1);
    // Up from an empty last row removes it, leaving the cursor on row 0, but the only row is never
    // removed, and a filled last row is kept.
    QTest::newRow("up from an empty last row removes it")
        << QStringList{"01/10/2568", ""} << QStringList{"ก", ""} << 1 << int(Qt::Key_Up)
        << QList<bool>{} << 1 << 0 << QPoint(0, -1);
    QTest::newRow("up keeps the only row")
        << QStringList{""} << QStringList{""} << 0 << int(Qt::Key_Up) << QList<bool>{} << 1 << 0
        << QPoint(-1, -1);
    QTest::newRow("up from a filled last row keeps it")
        << QStringList{"01/10/2568", "02/10/2568"} << QStringList{"ก", "ข"} << 1 << int(Qt::Key_Up)
        << QList<bool>{} << 2 << 0 << QPoint(-1, -1);
    // Delete asks once, and only a yes removes the row; a row whose second cell is empty is left
    // without a question.
    QTest::newRow("delete answered yes")
        << QStringList{"a", "b", "c"} << QStringList{"ก", "ข", "ค"} << 1 << int(Qt::Key_Delete)
        << QList<bool>{true} << 2 << 1 << QPoint(-1, -1);
    QTest::newRow("delete answered no")
        << QStringList{"a", "b", "c"} << QStringList{"ก", "ข", "ค"} << 1 << int(Qt::Key_Delete)
        << QList<bool>{false} << 3 << 1 << QPoint(-1, -1);
    QTest::newRow("delete on a row without second cell asks nothing")
        << QStringList{"a", "b"} << QStringList{"ก", ""} << 1 << int(Qt::Key_Delete)
        << QList<bool>{} << 2 << 0 << QPoint(-1, -1);
}

void TstFormConventions::gridKeys() {
    QFETCH(QStringList, firstCells);
    QFETCH(QStringList, secondCells);
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(QList<bool>, answers);
    QFETCH(int, rows);
    QFETCH(int, questions);
    QFETCH(QPoint, cursor);
    // Each queued answer is handed to the next question in turn; the responder also records every
    // question's text.
    Msg::ScriptedResponder responder;
    for (bool a : answers)
        responder.queueAnswers({a});
    // Three columns, of which only the first two are filled; the number of rows follows the row
    // data.
    QTableWidget grid(int(firstCells.size()), 3);
    for (int r = 0; r < firstCells.size(); ++r) {
        grid.setItem(r, 0, new QTableWidgetItem(firstCells[r]));
        grid.setItem(r, 1, new QTableWidgetItem(secondCells[r]));
    }
    InstallGridKeys(&grid);
    grid.setCurrentCell(row, 0);
    QTest::keyClick(&grid, Qt::Key(key));
    QCOMPARE(grid.rowCount(), rows);
    QCOMPARE(responder.texts(Msg::Kind::Question).size(), questions);
    if (questions)
        QCOMPARE(responder.texts().first(), QStringLiteral("ต้องการลบบรรทัดที่เลือกใช่หรือไม่ ?"));
    if (cursor.x() >= 0) QCOMPARE(grid.currentRow(), cursor.x());
    if (cursor.y() >= 0) QCOMPARE(grid.currentColumn(), cursor.y());
    // After any change the row headers still read 1, 2, 3 and so on, counting either a header
    // item's text or the default number.
    for (int r = 0; r < grid.rowCount(); ++r)
        QCOMPARE(grid.verticalHeaderItem(r) ? grid.verticalHeaderItem(r)->text()
                                            : QString::number(r + 1),
                 QString::number(r + 1));
    // When a delete removed row 1, the row that was third now sits at index 1.
    if (key == Qt::Key_Delete && rows < firstCells.size())
        QCOMPARE(grid.item(1, 0)->text(), firstCells.at(2)); // the chosen row went
}

// Months 1 to 12 select index month − 1, while 0 and 13 fall back to the first month.
void TstFormConventions::monthList_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("index");
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("5") << 5 << 4;
    QTest::newRow("12") << 12 << 11;
    QTest::newRow("0 means 1") << 0 << 0;
    QTest::newRow("13 means 1") << 13 << 0;
}

void TstFormConventions::monthList() {
    QFETCH(int, month);
    QFETCH(int, index);
    QComboBox c;
    c.addItem(QStringLiteral("เก่า"));
    // The list is refilled, so the old item goes and exactly twelve months remain, starting at
    // index 0.
    FillMonthList(&c, month);
    QCOMPARE(c.count(), 12);
    QCOMPARE(c.itemText(0), QStringLiteral("มกราคม"));
    QCOMPARE(c.itemText(9), QStringLiteral("ตุลาคม"));
    QCOMPARE(c.currentIndex(), index);
}

// The list holds every installed font family. The test expects Loma to be installed and selected;
// an unknown name leaves nothing selected.
void TstFormConventions::fontList() {
    QComboBox c;
    FillFontList(&c, QStringLiteral("Loma"));
    QCOMPARE(c.count(), int(QFontDatabase::families().size()));
    QVERIFY(c.count() > 0);
    QCOMPARE(c.currentText(), QStringLiteral("Loma"));
    FillFontList(&c, QStringLiteral("No Such Font At All"));
    QCOMPARE(c.currentIndex(), -1);
}

// The window loses its frame and gets a mask that cuts the corners, so (0, 0) and (299, 199) fall
// outside while the centre and the top edge at (150, 1) fall inside.
void TstFormConventions::roundedWindow() {
    QWidget w;
    w.resize(300, 200);
    ShowRounded(&w);
    w.show();
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!w.mask().contains(QPoint(0, 0)));
    QVERIFY(!w.mask().contains(QPoint(299, 199)));
    QVERIFY(w.mask().contains(QPoint(150, 100)));
    QVERIFY(w.mask().contains(QPoint(150, 1)));
    // The mask follows a resize: at 500 by 300 the new corner (499, 299) is cut and (450, 250) is
    // inside.
    w.resize(500, 300);
    QVERIFY(w.mask().contains(QPoint(450, 250)));
    QVERIFY(!w.mask().contains(QPoint(499, 299)));
}

void TstFormConventions::layoutHelpers() {
    QStandardItemModel model(1, 3);
    QTableView grid;
    grid.setModel(&model);
    grid.resize(533, 200);
    // At 533 pixels wide with the flag set, 33 are held back and 500 are shared. Weights act as
    // percentages: 10 gives 50 and 30 gives 150, and the zero-weight column takes the 300 left
    // over.
    FitColumns(&grid, {10, 0, 30}, true); // 500 to share
    QCOMPARE(grid.columnWidth(0), 50);
    QCOMPARE(grid.columnWidth(2), 150);
    QCOMPARE(grid.columnWidth(1), 300);
    grid.resize(521, 200);
    // Without the flag only 21 of the 521 pixels are held back, leaving 500, and the 50 weight
    // gives 250.
    FitColumns(&grid, {50, 25, 25}, false); // plain grid: 500 to share
    QCOMPARE(grid.columnWidth(0), 250);
    grid.setColumnWidth(0, 100);
    grid.setColumnWidth(2, 100);
    // The filled column takes what the other two columns and the 33-pixel allowance leave: 521 −
    // 200 − 33 = 288.
    FillColumn(&grid, 1, true);
    QCOMPARE(grid.columnWidth(1), 521 - 200 - 33);

    QWidget panel;
    panel.resize(600, 50);
    auto* b1 = new QPushButton(&panel);
    auto* b2 = new QPushButton(&panel);
    auto* far = new QPushButton(&panel);
    b1->setGeometry(0, 5, 90, 30);
    b2->setGeometry(100, 5, 90, 30);
    far->setGeometry(500, 5, 90, 30);
    // On a 600-wide panel the two buttons starting at 0 and 100 move to 200 and 300, keeping their
    // 100-pixel step, while the button already at 500 stays.
    CenterButtons(&panel, 200);
    QCOMPARE(b1->x(), 200);
    QCOMPARE(b2->x(), 300);
    QCOMPARE(far->x(), 500);
    panel.resize(400, 50);
    // After shrinking to 400 the call works from the buttons' first positions, so b1 lands on 100
    // instead of moving on from 200.
    CenterButtons(&panel, 200); // again, after a resize: from the first positions
    QCOMPARE(b1->x(), 100);

    auto* label = new QLabel(&panel);
    label->setGeometry(10, 10, 50, 20);
    // The label keeps its width and y and is moved so its right edge ends at 295, four pixels
    // short of x = 300.
    PlaceLeftOf(label, 300);
    QCOMPARE(label->geometry().right() + 1, 296);
    QCOMPARE(label->y(), 10);
}

// An empty list clears both the items and an editable combo box's text. Each item written as a
// number followed by two dots keeps that number as item data, and an item without one has no data.
// A combo box selects its first item, while a list widget selects nothing.
void TstFormConventions::fillListCarriesRecordNumbers() {
    QComboBox combo;
    combo.setEditable(true);
    combo.addItem("stale");
    combo.setEditText("stale text");
    FillList(&combo, {});
    QCOMPARE(combo.count(), 0);
    QCOMPARE(combo.currentText(), QString());
    QCOMPARE(combo.currentIndex(), -1);
    FillList(&combo, {QStringLiteral("12..ค่าวัสดุ :: 12"), QStringLiteral("1..เงินสด"),
                      QStringLiteral("ไม่มีเลข")});
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(combo.itemData(0).toLongLong(), 12);
    QCOMPARE(combo.itemData(1).toLongLong(), 1);
    QVERIFY(!combo.itemData(2).isValid());
    // A choice is found by its number even when the text says otherwise.
    combo.setItemText(1, QStringLiteral("99..เงินสด"));
    SelectItemByKey(&combo, 1);
    QCOMPARE(combo.currentIndex(), 1);
    QListWidget list;
    FillList(&list, {QStringLiteral("2..กระแสรายวัน"), QStringLiteral("1..ออมทรัพย์")});
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(0)->data(Qt::UserRole).toLongLong(), 2);
    QCOMPARE(list.currentRow(), -1);
}

// The whole leading number must match, so key 1 skips "12.." and finds index 1. Of two equal keys
// the first wins, an item that is only a number still matches, and no match or an empty list
// leaves index -1.
void TstFormConventions::selectItemByKey_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<qint64>("key");
    QTest::addColumn<int>("index");
    const QStringList twelveThenOne{QStringLiteral("12..ค่าวัสดุ"), QStringLiteral("1..เงินสด")};
    QTest::newRow("key 1 after key 12") << twelveThenOne << qint64(1) << 1;
    QTest::newRow("key 12") << twelveThenOne << qint64(12) << 0;
    QTest::newRow("no match") << twelveThenOne << qint64(2) << -1;
    QTest::newRow("first of two equal keys")
        << QStringList{"4..a", "3..b", "3..c"} << qint64(3) << 1;
    QTest::newRow("item without a name") << QStringList{"8", "7"} << qint64(7) << 1;
    QTest::newRow("empty list") << QStringList{} << qint64(1) << -1;
}

void TstFormConventions::selectItemByKey() {
    QFETCH(QStringList, items);
    QFETCH(qint64, key);
    QFETCH(int, index);
    QComboBox list;
    list.addItems(items);
    SelectItemByKey(&list, key);
    QCOMPARE(list.currentIndex(), index);
    QCOMPARE(list.currentText(), index >= 0 ? items.at(index) : QString());
}

// A key that matches nothing clears the earlier selection to -1, and a null list is accepted and
// does nothing.
void TstFormConventions::selectItemByKeyClearsOldSelection() {
    QComboBox list;
    list.addItems({QStringLiteral("12..ค่าวัสดุ"), QStringLiteral("1..เงินสด")});
    list.setCurrentIndex(0);
    SelectItemByKey(&list, 99);
    QCOMPARE(list.currentIndex(), -1);
    SelectItemByKey(nullptr, 1); // no list: nothing happens
}

QTEST_MAIN(TstFormConventions)
#include "tst_formconventions.moc"
