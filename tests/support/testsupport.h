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
