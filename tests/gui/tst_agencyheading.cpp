// The agency details reach the report headings at once: saved in the agency
// form of the desktop program, the next report composed from its data
// module prints the new unit and parent agency.

#include "reports/reportkit.h"

#include "data/datautil.h"
#include "gui/messages.h"
#include "gui/registers/ownfrm.h"
#include "registers/agency.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

using rt::D;

class TstAgencyHeading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { printtest::LoadTestFonts(); }
    void savedDetailsHeadTheNextReport();
};

void TstAgencyHeading::savedDetailsHeadTheNextReport() {
    LedgerYear y;
    y.Receipt({1, 0}, "25681101", B(1000));
    TDatFrm dm(QFileInfo(y.db().ConnectedDatabase()).absolutePath());
    dm.OpenYear(LedgerYear::Year);
    const TReportParams p = TReportParams::Register(1, 0, D("25681001"), D("25681130"));
    {
        const auto c = rt::Compose(TReportEnv::FromDataModule(dm), p);
        QCOMPARE(
            rt::Rows(*c, 1)[2].text(),
            QStringLiteral("หน่วย %1  สังกัด %2").arg(dm.Settings().Company, dm.Settings().Owner));
    }
    Msg::ScriptedResponder answers;
    TOwnFrm f(dm.Data(), dm.Settings());
    f.Load();
    f.Edit(1)->setText(QStringLiteral("สำนักงานเขตพื้นที่การศึกษาประถมศึกษาน่าน เขต 2"));
    f.Edit(2)->setText(QStringLiteral("โรงเรียนบ้านดอยสูง"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Msg::Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    const auto c = rt::Compose(TReportEnv::FromDataModule(dm), p);
    QCOMPARE(rt::Rows(*c, 1)[2].text(),
             QStringLiteral("หน่วย โรงเรียนบ้านดอยสูง  สังกัด สำนักงานเขตพื้นที่การศึกษาประถมศึกษาน่าน เขต 2"));
    // And what a later run of the program reads.
    QCOMPARE(ReadAgencyDetails(y.db()).Company, QStringLiteral("โรงเรียนบ้านดอยสูง"));
}

QTEST_MAIN(TstAgencyHeading)
#include "tst_agencyheading.moc"
