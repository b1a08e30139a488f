/*
 * Helpers shared by the tests. They provide a temporary data folder for each test, the build's
 * program folder, the engine chosen through ORV_TEST_ENGINE, and an embedded TDataUtil on a
 * folder. ExtractedThai reshapes Thai text the way PDF extraction gives it back, so printed text
 * and expected text compare equal.
 */
#include "testsupport.h"

#include "data/datautil.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

TestFolder::TestFolder() {
    // Without a folder, every later step would have nowhere to write, so the test process stops at
    // once.
    if (!m_dir.isValid()) qFatal("cannot create a temporary folder");
    // When FIREBIRD_LOCK is set, its folder is created up front so the embedded engine finds it
    // already there.
    const QByteArray lock = qgetenv("FIREBIRD_LOCK");
    if (!lock.isEmpty()) QDir().mkpath(QString::fromLocal8Bit(lock));
}

QString BuildProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

TDataType TestEngine(QString* error) {
    static const struct {
        const char* name;
        TDataType kind;
    } kinds[] = {{"embedded", tdtEmbed},
                 {"firebird", tdtFirebird},
                 {"mariadb", tdtWinMySQL},
                 {"private", tdtLXMySQL}};
    const QString name = qEnvironmentVariable("ORV_TEST_ENGINE");
    // Unset means the embedded engine, and error is left untouched.
    if (name.isEmpty()) return tdtEmbed;
    for (const auto& k : kinds)
        if (name == QLatin1String(k.name)) return k.kind;
    // An unknown name still returns tdtEmbed, so only the error text tells the caller to fail the
    // test.
    if (error)
        *error = QStringLiteral("ORV_TEST_ENGINE=%1 names no engine "
                                "(embedded, firebird, mariadb or private)")
                     .arg(name);
    return tdtEmbed;
}

std::unique_ptr<TDataUtil> MakeDataUtil(const QString& folder) {
    auto db = std::make_unique<TDataUtil>();
    db->SetProgramFolder(BuildProgramFolder());
    db->SetPath(folder);
    db->LoadConnectSettings(db->Path() + QStringLiteral("CONNECT.conf"));
    return db;
}

QString ExtractedThai(QString text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    text.remove(blanks);
    auto mark = [](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E3A) || (u >= 0x0E47 && u <= 0x0E4E);
    };
    // Nikhahit, the marks after it, then sara aa: the marks, then sara am.
    QString out;
    // First pass: a nikhahit, then a run of marks, then sara aa becomes those marks followed by
    // one sara am. For example, nikhahit, tone mark, sara aa gives tone mark, sara am.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QChar(0x0E4D)) {
            qsizetype j = i + 1;
            // Stopping at a second nikhahit pairs each nikhahit only with the nearest sara aa.
            while (j < text.size() && mark(text[j]) && text[j] != QChar(0x0E4D))
                ++j;
            if (j < text.size() && text[j] == QChar(0x0E32)) {
                out += text.mid(i + 1, j - i - 1) + QChar(0x0E33);
                i = j;
                continue;
            }
        }
        out += text[i];
    }
    text = out;
    // Second pass: every run of two or more marks is sorted by code unit, while single marks and
    // letters stay where they are.
    for (qsizetype i = 0; i < text.size();) {
        qsizetype j = i;
        while (j < text.size() && mark(text[j]))
            ++j;
        if (j - i > 1) {
            QString run = text.mid(i, j - i);
            std::sort(run.begin(), run.end());
            text.replace(i, j - i, run);
        }
        // Moves past the run, or by one character when text[i] is no mark, so the loop always
        // advances.
        i = j > i ? j : i + 1;
    }
    return text;
}
