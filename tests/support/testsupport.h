#pragma once

#include "data/connectrecord.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class TDataUtil;

// A fresh data folder for one test, with its own lock folder for the
// embedded engine. The folder goes away with the object.
class TestFolder {
public:
    TestFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// The program folder of the build (where ORVANTA.FD_ lies).
QString BuildProgramFolder();

// The engine a test runs on, named by ORV_TEST_ENGINE (ctest sets it for
// each registration of a test): unset or "embedded" the embedded engine,
// "firebird" a Firebird server, "mariadb" a MariaDB server (the MySQL kind),
// "private" the program's own private MariaDB. Any other name sets `error`
// (and gives tdtEmbed): the caller fails the test rather than run it on an
// engine nobody asked for.
TDataType TestEngine(QString* error);

// A TDataUtil on the given folder, embedded.
std::unique_ptr<TDataUtil> MakeDataUtil(const QString& folder);

// Thai text as PDF text extraction can give back what was printed: blanks
// dropped (extraction puts some between a letter and its marks), sara am
// whole (the shaping draws it as nikhahit and sara aa, the nikhahit before a
// tone mark), and the marks over and under one letter in code order (the
// order their glyphs are drawn in). Every letter and every mark stays.
QString ExtractedThai(QString text);
