/*
 * Builds the about dialog's text from the data module (data folder, engine and open year) and lets
 * its help button open the PDF guide. GuideFile picks the guide's path by whether the program runs
 * installed. OpenGuide first checks that the file exists, then hands its URL to GuideOpener, a
 * replaceable function, and warns in Thai when the file is missing or the opener refuses it. The
 * dialog keeps the text it composed in m_text, so Text() returns exactly what the label shows.
 */
#include "aboutfrm.h"

#include "data/datamodule.h"
#include "gui/formconventions.h"
#include "gui/messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString GuideName = QStringLiteral("orvanta-guide.pdf");
}

// The default opener passes the URL to the desktop; its bool result is what tells OpenGuide
// whether any program took the file.
std::function<bool(const QUrl&)> GuideOpener = [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
};

QString GuideFile() {
    // Installed runs look for the guide relative to ProgramFolder; the "../doc/orvanta/" piece is
    // joined with no separator in front, so ProgramFolder is expected to end in one, and cleanPath
    // folds away the "..".
    if (TDatFrm::Installed())
        return QDir::cleanPath(TDatFrm::ProgramFolder() + QStringLiteral("../doc/orvanta/") +
                               GuideName);
    // Build runs look beside the program's folder: an application folder such as /work/build/bin
    // gives /work/build/guide/orvanta-guide.pdf after cleanPath.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../guide/") +
                           GuideName);
}

void OpenGuide(QWidget* parent, const QString& file) {
    // Existence is checked first so a missing guide gets its own message naming the path, rather
    // than the more general "no PDF program" warning below.
    if (!QFileInfo::exists(file)) {
        Msg::Warning(QStringLiteral("ไม่พบคู่มือการใช้งาน \"%1\"").arg(QDir::toNativeSeparators(file)),
                     parent);
        return;
    }
    // A false from the opener means no program took the file; the warning then names the file so
    // the user can open it by hand.
    if (!GuideOpener(QUrl::fromLocalFile(file)))
        Msg::Warning(QStringLiteral("เปิดคู่มือการใช้งานไม่ได้ ไม่พบโปรแกรมสำหรับเปิดแฟ้ม PDF "
                                    "กรุณาเปิดแฟ้ม \"%1\" ด้วยโปรแกรมอ่าน PDF")
                         .arg(QDir::toNativeSeparators(file)),
                     parent);
}

// Each known DataType gets a Thai description; the host name is added only for the two server
// engines.
QString EngineDescription(TDatFrm& dm) {
    TDataUtil& db = dm.Data();
    switch (db.DataType()) {
    case tdtEmbed:
        return QStringLiteral("Firebird ในเครื่องนี้ (ข้อมูลแต่ละปีเป็นแฟ้มในโฟลเดอร์เก็บข้อมูล)");
    case tdtFirebird:
        return QStringLiteral("เครื่องแม่ข่าย Firebird %1").arg(db.HostName());
    case tdtWinMySQL:
        return QStringLiteral("เครื่องแม่ข่าย MySQL %1").arg(db.HostName());
    case tdtLXMySQL:
        return QStringLiteral("MySQL ของโปรแกรมเอง (ในโฟลเดอร์เก็บข้อมูล)");
    }
    // Reached only for a DataType outside the four cases, falling back to the data layer's own
    // type name.
    return db.TypeName();
}

QString FirstStartMessage(const QString& dataFolder) {
    return QStringLiteral("ข้อมูลของแต่ละปีงบประมาณจะเก็บไว้ในโฟลเดอร์\n%1\n\n"
                          "ควรสำรองข้อมูลจากโฟลเดอร์นี้เป็นประจำ "
                          "ดูตำแหน่งนี้ได้อีกครั้งที่เมนู \"ช่วยเหลือ\" › \"เกี่ยวกับโปรแกรม\"")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(dataFolder)));
}

TAboutFrm::TAboutFrm(TDatFrm* dm, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(QStringLiteral("เกี่ยวกับโปรแกรม"));
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(GlyphPixmap(5, 64));
    picture->setAlignment(Qt::AlignTop);
    body->addWidget(picture);

    // dm may be null: the folder and the engine are then empty strings and the open-year line is
    // left out.
    const QString folder = dm ? QDir::cleanPath(dm->Data().Path()) : QString();
    m_text = QStringLiteral("ทะเบียนคุมงบประมาณหน่วยงานย่อย (Orvanta)\n"
                            "รุ่น %1\n\n"
                            "โฟลเดอร์เก็บข้อมูล: %2\n"
                            "ฐานข้อมูล: %3")
                 .arg(QStringLiteral(ORVANTA_VERSION), QDir::toNativeSeparators(folder),
                      dm ? EngineDescription(*dm) : QString());
    // The year line is added only for a positive year number, so 0 stands for no year open.
    if (dm && dm->OpenYearNumber() > 0)
        m_text += QStringLiteral("\nปีงบประมาณที่เปิดอยู่: %1").arg(dm->OpenYearNumber());
    auto* text = new QLabel(m_text, this);
    text->setObjectName(QStringLiteral("Label1"));
    // Selectable so the user can copy the data folder's path out of the dialog.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(text, 1);
    outer->addLayout(body);

    auto* buttons = new QDialogButtonBox(this);
    auto* guide = buttons->addButton(QStringLiteral("คู่มือการใช้งาน"), QDialogButtonBox::HelpRole);
    guide->setObjectName(QStringLiteral("GuideButton"));
    auto* ok = buttons->addButton(QStringLiteral("ตกลง"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    // OpenGuide's default argument calls GuideFile() again on each click, so the path is not fixed
    // when the dialog is built.
    connect(guide, &QPushButton::clicked, this, [this] { OpenGuide(this); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);
}

QString TAboutFrm::Text() const {
    return m_text;
}
