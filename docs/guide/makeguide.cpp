// Builds the user's guide: the chapters (Markdown, in the order given) and
// the pictures they name become one A4 PDF, laid out by Qt's text engine with
// a Thai font (Thai shaping and word breaking as in the program's windows).
//
//   orv_makeguide OUT.pdf PICTURES-FOLDER CHAPTER.md...
//
// A picture is written ![caption](shots/NAME.png) and taken from the pictures
// folder; a picture that is missing stops the build, so the guide never goes
// out with holes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <algorithm>
#include <cstdio>

namespace {

// The widest a picture may be, in the layout's units (1/96 inch): the text
// width of an A4 page with 20 mm margins.
constexpr double kTextWidth = (210.0 - 40.0) / 25.4 * 96.0;

QString ThaiFamily() {
    for (const char* f : {"Loma", "Garuda", "Waree", "Norasi"})
        if (QFontDatabase::hasFamily(QString::fromLatin1(f))) return QString::fromLatin1(f);
    return QString();
}

int Fail(const QString& text) {
    std::fprintf(stderr, "orv_makeguide: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: orv_makeguide OUT.pdf PICTURES-FOLDER CHAPTER.md...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QDir pictures(QString::fromLocal8Bit(argv[2]));
    const QString family = ThaiFamily();
    if (family.isEmpty()) return Fail(QStringLiteral("no Thai font (fonts-thai-tlwg) installed"));

    QTextDocument doc;
    QFont font(family);
    font.setPointSizeF(12);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(QStringLiteral("code { font-family: 'Tlwg Typo'; }"));
    static const QRegularExpression picture(QStringLiteral("!\\[([^\\]]*)\\]\\(shots/([^)]+)\\)"));
    QString all;
    QList<std::pair<QUrl, QImage>> images;
    for (int i = 3; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return Fail(QStringLiteral("cannot read ") + f.fileName());
        const QString text = QString::fromUtf8(f.readAll());
        // Each picture is loaded into the document under the name it is written with.
        for (auto it = picture.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(2);
            const QImage image(pictures.filePath(name));
            if (image.isNull())
                return Fail(QStringLiteral("%1 names the picture %2, which is missing")
                                .arg(f.fileName(), name));
            images.append({QUrl(QStringLiteral("shots/") + name), image});
        }
        all += text + QStringLiteral("\n\n");
    }
    doc.setMarkdown(all);
    // (after the text: setting it clears the document's resources)
    for (const auto& [url, image] : images)
        doc.addResource(QTextDocument::ImageResource, url, image);
    // Each chapter (a first-level heading) starts on a page of its own.
    bool first = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() != 1) continue;
        if (first) {
            first = false;
            continue;
        }
        QTextBlockFormat bf = b.blockFormat();
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(b).setBlockFormat(bf);
    }

    // Pictures no wider than the text, kept in proportion, centred on lines
    // of their own (found first, then changed, so no fragment moves under the walk).
    struct Picture {
        int position;
        QTextImageFormat format;
    };
    QList<Picture> found;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                found.append(
                    {it.fragment().position(), it.fragment().charFormat().toImageFormat()});
    for (Picture& p : found) {
        const QImage image =
            doc.resource(QTextDocument::ImageResource, QUrl(p.format.name())).value<QImage>();
        if (image.isNull()) continue;
        const double scale = std::min(1.0, kTextWidth / image.width()) * 0.75;
        p.format.setWidth(image.width() * scale);
        p.format.setHeight(image.height() * scale);
        QTextCursor c(&doc);
        c.setPosition(p.position);
        c.setPosition(p.position + 1, QTextCursor::KeepAnchor);
        c.setCharFormat(p.format);
        QTextBlockFormat centred = c.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        c.setBlockFormat(centred);
    }

    // The page is the whole A4 sheet: printing keeps 2 cm margins inside it
    // and numbers the pages.
    QPdfWriter pdf(out + QStringLiteral(".part"));
    pdf.setTitle(QStringLiteral("คู่มือการใช้งานโปรแกรมทะเบียนคุมงบประมาณ (Orvanta)"));
    pdf.setCreator(QStringLiteral("orvanta"));
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    doc.print(&pdf);
    QFile::remove(out);
    if (!QFile::rename(out + QStringLiteral(".part"), out))
        return Fail(QStringLiteral("cannot write ") + out);
    return 0;
}
