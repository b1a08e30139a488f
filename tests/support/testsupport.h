#pragma once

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

// A TDataUtil on the given folder, embedded.
std::unique_ptr<TDataUtil> MakeDataUtil(const QString& folder);

// Thai text as PDF text extraction can give back what was printed: blanks
// dropped (extraction puts some between a letter and its marks), sara am
// whole (the shaping draws it as nikhahit and sara aa, the nikhahit before a
// tone mark), and the marks over and under one letter in code order (the
// order their glyphs are drawn in). Every letter and every mark stays.
QString ExtractedThai(QString text);
