#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class TDatFrm;

// The user's guide (a PDF): installed under ../share/doc/orvanta beside the
// program's files, or built into the build folder's guide/.
QString GuideFile();

// Opens the guide in the desktop's PDF viewer; a guide that is missing or
// that no viewer takes is said in Thai. Tests replace the opener.
void OpenGuide(QWidget* parent = nullptr, const QString& file = GuideFile());
extern std::function<bool(const QUrl&)> GuideOpener;

// The engine the data module uses, in Thai, for the about window.
QString EngineDescription(TDatFrm& dm);

// "เกี่ยวกับโปรแกรม": the version, the data folder and the engine in use.
class TAboutFrm : public QDialog {
    Q_OBJECT
public:
    TAboutFrm(TDatFrm* dm, QWidget* parent = nullptr);
    QString Text() const;

private:
    QString m_text;
};

// What the first start says about where the years are kept.
QString FirstStartMessage(const QString& dataFolder);
