// Dates as the user types them in the Buddhist era, the dates an open fiscal
// year allows, and the date field every form uses, driven by keys.

#include "common/fiscaldates.h"
#include "gui/datefield.h"
#include "gui/formconventions.h"
#include "guidriver.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

class TstDateField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The Thai font is set before any field is built.
    void initTestCase() { ApplyThaiFont(); }

    void typedDates_data();
    void typedDates();
    void fiscalYearBounds();
    void defaultDate_data();
    void defaultDate();
    void outsideMessage();

    void typingIntoTheField_data();
    void typingIntoTheField();
    void clickAndTypeDigits();
    void setDateShowsBuddhistEra();
    void resetGoesToTheDefault();
    void thaiCalendarPicksADay();
};

// Rows give day, month and year in that order, with any separator or none. A four-digit
// Buddhist-era year loses 543 (2556 gives 2013), a two-digit one is read as 25xx (56 gives 2556),
// and a year such as 2013 is taken as western. Anything that is no real date gives a null QDate.
void TstDateField::typedDates_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("slashes") << "15/10/2556" << QDate(2013, 10, 15);
    QTest::newRow("no separators") << "15102556" << QDate(2013, 10, 15);
    QTest::newRow("two-digit year") << "15/10/56" << QDate(2013, 10, 15);
    QTest::newRow("packed two-digit year") << "151056" << QDate(2013, 10, 15);
    QTest::newRow("single digits") << "5/1/2557" << QDate(2014, 1, 5);
    QTest::newRow("dashes") << "1-10-2556" << QDate(2013, 10, 1);
    QTest::newRow("dots and blanks") << " 30.09.2557 " << QDate(2014, 9, 30);
    QTest::newRow("western year") << "15/10/2013" << QDate(2013, 10, 15);
    QTest::newRow("29 February of a leap year") << "29/02/2559" << QDate(2016, 2, 29);
    QTest::newRow("29 February otherwise") << "29/02/2557" << QDate();
    QTest::newRow("31 April") << "31/04/2557" << QDate();
    QTest::newRow("month 13") << "15/13/2556" << QDate();
    QTest::newRow("day 0") << "00/10/2556" << QDate();
    QTest::newRow("three-digit year") << "15/10/256" << QDate();
    QTest::newRow("year 1800") << "15/10/1800" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("letters") << "ab/cd/efgh" << QDate();
    // Packed digits are accepted as six or eight; seven fit neither.
    QTest::newRow("seven digits") << "1510255" << QDate();
}

// Every valid row also makes a round trip: the date written back as typed text parses to itself.
void TstDateField::typedDates() {
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QCOMPARE(ParseTypedDate(typed), date);
    if (date.isValid()) QCOMPARE(ParseTypedDate(TypedDateText(date)), date);
}

// Fiscal year 2557 runs from 1 October 2013 to 30 September 2014, both days inside; a null date is
// never inside.
void TstDateField::fiscalYearBounds() {
    QCOMPARE(FiscalYearFirstDay(2557), QDate(2013, 10, 1));
    QCOMPARE(FiscalYearLastDay(2557), QDate(2014, 9, 30));
    QVERIFY(DateInFiscalYear(QDate(2013, 10, 1), 2557));
    QVERIFY(DateInFiscalYear(QDate(2014, 9, 30), 2557));
    QVERIFY(!DateInFiscalYear(QDate(2013, 9, 30), 2557));
    QVERIFY(!DateInFiscalYear(QDate(2014, 10, 1), 2557));
    QVERIFY(!DateInFiscalYear(QDate(), 2557));
    // Typed text is dd/MM/yyyy in the Buddhist era, zero-padded: 2013 + 543 = 2556.
    QCOMPARE(TypedDateText(QDate(2013, 11, 5)), QStringLiteral("05/11/2556"));
    QCOMPARE(TypedDateText(QDate()), QString());
}

// Today is kept when inside fiscal year 2557. Otherwise a later day becomes 30 September 2014 and
// an earlier one 1 October 2013.
void TstDateField::defaultDate_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("today inside the year") << QDate(2014, 1, 15) << QDate(2014, 1, 15);
    QTest::newRow("the year's first day") << QDate(2013, 10, 1) << QDate(2013, 10, 1);
    QTest::newRow("after the year") << QDate(2026, 12, 16) << QDate(2014, 9, 30);
    QTest::newRow("before the year") << QDate(2012, 5, 1) << QDate(2013, 10, 1);
}

void TstDateField::defaultDate() {
    QFETCH(QDate, today);
    QFETCH(QDate, expected);
    QCOMPARE(DefaultDateInYear(2557, today), expected);
}

void TstDateField::outsideMessage() {
    QCOMPARE(DateOutsideYearMessage(2557),
             QStringLiteral("วันที่ต้องอยู่ในปีงบประมาณ 2557 (1 ตุลาคม 2556 ถึง 30 กันยายน 2557)"));
}

// shown is the field's text after Enter. dateText is the date as yyyyMMdd in the Buddhist era,
// empty when the text is no date; in that case the typed text is left as it is.
void TstDateField::typingIntoTheField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("dateText");
    QTest::newRow("slashes") << "15/10/2556"
                             << "15/10/2556"
                             << "25561015";
    QTest::newRow("no separators") << "15102556"
                                   << "15/10/2556"
                                   << "25561015";
    QTest::newRow("two-digit year") << "15/10/56"
                                    << "15/10/2556"
                                    << "25561015";
    QTest::newRow("single digits") << "5/1/57"
                                   << "05/01/2557"
                                   << "25570105";
    QTest::newRow("impossible day") << "31/02/2557"
                                    << "31/02/2557"
                                    << "";
    QTest::newRow("incomplete") << "15/10"
                                << "15/10"
                                << "";
}

// The field starts on 3 March 2014. The typed text replaces the selection, Enter moves the focus
// to the next edit, and only a text that makes a date announces dateChanged.
void TstDateField::typingIntoTheField() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, dateText);
    QWidget form;
    auto* v = new QVBoxLayout(&form);
    auto* field = new TDateField(&form);
    auto* next = new QLineEdit(&form);
    v->addWidget(field);
    v->addWidget(next);
    // Makes Enter move the focus to the next input, the step the test relies on to settle the
    // text.
    InstallEnterAdvance(&form);
    field->setDate(QDate(2014, 3, 3));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QList<QDate> announced;
    // Connected after setDate, so the starting date is not among the announced ones.
    connect(field, &TDateField::dateChanged, &form, [&](const QDate& d) { announced << d; });
    field->setFocus();
    // Focus given to the field lands on its inner line edit, where the keys go.
    QCOMPARE(QApplication::focusWidget(), field->Edit());
    field->Edit()->selectAll();
    QTest::keyClicks(field->Edit(), typed);
    QTest::keyClick(field->Edit(), Qt::Key_Return); // Enter moves on and settles the text
    QCOMPARE(QApplication::focusWidget(), next);
    QCOMPARE(field->Edit()->text(), shown);
    QCOMPARE(field->DateText(), dateText);
    QCOMPARE(field->HasDate(), !dateText.isEmpty());
    if (!dateText.isEmpty()) {
        QVERIFY(!announced.isEmpty());
        QCOMPARE(announced.last(), field->date());
    } else {
        QVERIFY(announced.isEmpty());
    }
}

// A click anywhere in the field and digits typed at once make a date.
void TstDateField::clickAndTypeDigits() {
    // No Enter is pressed: the eighth digit alone turns the text into 1 October 2013.
    TDateField field;
    field.setDate(QDate(2014, 3, 3));
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QTest::mouseClick(field.Edit(), Qt::LeftButton, {}, QPoint(4, field.Edit()->height() / 2));
    QVERIFY(field.Edit()->hasFocus());
    field.Edit()->selectAll();
    QTest::keyClicks(field.Edit(), QStringLiteral("01102556"));
    QCOMPARE(field.date(), QDate(2013, 10, 1));
    QCOMPARE(field.DateText(), QStringLiteral("25561001"));
}

// setDate writes the year in the Buddhist era, 2013 + 543 = 2556, and DateText gives 25561105.
void TstDateField::setDateShowsBuddhistEra() {
    TDateField field;
    field.setDate(QDate(2013, 11, 5));
    QCOMPARE(field.Edit()->text(), QStringLiteral("05/11/2556"));
    QCOMPARE(field.DateText(), QStringLiteral("25561105"));
    QCOMPARE(field.date(), QDate(2013, 11, 5));
}

// ResetInputs on the parent puts the field back on its default date, 30 September 2014, rather
// than on an empty text.
void TstDateField::resetGoesToTheDefault() {
    QWidget panel;
    auto* field = new TDateField(&panel);
    field->SetDefaultDate(QDate(2014, 9, 30));
    field->setDate(QDate(2013, 11, 5));
    ResetInputs(&panel);
    QCOMPARE(field->date(), QDate(2014, 9, 30));
}

// The pop-up names the month and the Buddhist-era year in Thai and picks the
// day with the keys.
void TstDateField::thaiCalendarPicksADay() {
    // Alt+Down opens the pop-up on October 2556. PageDown moves to November, and Return takes 15
    // November 2013 and closes the pop-up.
    TDateField field;
    field.setDate(QDate(2013, 10, 15));
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    QTest::keyClick(field.Edit(), Qt::Key_Down, Qt::AltModifier);
    QVERIFY(field.CalendarPopup() && field.CalendarPopup()->isVisible());
    QCOMPARE(field.CalendarCaption()->text(), QStringLiteral("ตุลาคม 2556"));
    QCOMPARE(field.Calendar()->locale().language(), QLocale::Thai);
    QWidget* days = field.Calendar()->findChild<QTableView*>();
    QVERIFY(days);
    QTest::keyClick(days, Qt::Key_PageDown); // next month
    QCOMPARE(field.CalendarCaption()->text(), QStringLiteral("พฤศจิกายน 2556"));
    QTest::keyClick(days, Qt::Key_Return);
    QVERIFY(!field.CalendarPopup()->isVisible());
    QCOMPARE(field.date(), QDate(2013, 11, 15));
    QCOMPARE(field.Edit()->text(), QStringLiteral("15/11/2556"));
    // The button opens it too.
    field.CalendarButton()->click();
    QVERIFY(field.CalendarPopup()->isVisible());
    QCOMPARE(field.CalendarCaption()->text(), QStringLiteral("พฤศจิกายน 2556"));
    // Hidden so the pop-up does not stay open after the test.
    field.CalendarPopup()->hide();
}

QTEST_MAIN(TstDateField)
#include "tst_datefield.moc"
