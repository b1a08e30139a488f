/*
 * Routes every message box and file dialog either to real Qt dialogs or, while a ScriptedResponder
 * lives, to that responder. The responder's constructor stores itself in a file-level pointer, and
 * each function checks that pointer first. Messages are then appended to its records, questions
 * take queued answers and file dialogs take queued file names, so nothing modal opens. The
 * destructor clears the pointer only if it still points to itself.
 */
#include "messages.h"

#include "gui/qttranslation.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace Msg {

namespace {
// Only one responder is active: constructing a second replaces the first, and destroying the first
// afterwards leaves the second in place.
ScriptedResponder* g_responder = nullptr;

QString DefaultTitle(Kind k) {
    switch (k) {
    case Kind::Question:
        return QStringLiteral("ยืนยัน");
    case Kind::Error:
        return QStringLiteral("ผิดพลาด");
    case Kind::Warning:
        return QStringLiteral("คำเตือน");
    case Kind::Information:
        return QStringLiteral("ข้อความ");
    }
    // Reached only for a Kind value outside the enum's cases; the title is then empty.
    return QString();
}

void Show(Kind kind, const QString& text, QWidget* parent, const QString& title) {
    const QString t = title.isEmpty() ? DefaultTitle(kind) : title;
    if (g_responder) {
        // The resolved title is recorded, so a test sees the default title when the caller passed
        // none.
        g_responder->m_records.append({kind, t, text});
        return;
    }
    switch (kind) {
    case Kind::Error:
        QMessageBox::critical(parent, t, text);
        break;
    case Kind::Warning:
        QMessageBox::warning(parent, t, text);
        break;
    // Information and any other kind land here. Question never reaches Show, because Question
    // handles its own box.
    default:
        QMessageBox::information(parent, t, text);
        break;
    }
}
} // namespace

bool Question(const QString& text, QWidget* parent, const QString& title) {
    const QString t = title.isEmpty() ? DefaultTitle(Kind::Question) : title;
    if (g_responder) {
        g_responder->m_records.append({Kind::Question, t, text});
        // Answers are used in order. For example, queueAnswers({false, true}) answers the next two
        // questions No then Yes, and any later ones with defaultAnswer.
        if (g_responder->m_answers.isEmpty()) return g_responder->defaultAnswer;
        return g_responder->m_answers.takeFirst();
    }
    // No is the default button, so pressing Enter without choosing declines.
    return QMessageBox::question(parent, t, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void Error(const QString& text, QWidget* parent, const QString& title) {
    Show(Kind::Error, text, parent, title);
}
void Information(const QString& text, QWidget* parent, const QString& title) {
    Show(Kind::Information, text, parent, title);
}
void Warning(const QString& text, QWidget* parent, const QString& title) {
    Show(Kind::Warning, text, parent, title);
}

namespace {

QString RunFileDialog(QFileDialog::AcceptMode mode, const QString& caption, const QString& dir,
                      const QString& filter, QWidget* parent) {
    // The directory is left empty here and set below from dir.
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    MakeThaiFileDialog(dialog);
    // A proposed file name opens its folder with the name filled in.
    const QFileInfo proposed(dir);
    // A dir that is not an existing folder is taken as a proposed file. For example,
    // ".../Documents/Report.pdf" opens ".../Documents" with "Report.pdf" selected.
    if (!dir.isEmpty() && !proposed.isDir()) {
        dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    } else if (!dir.isEmpty()) {
        dialog.setDirectory(dir);
    }
    // Cancel gives an empty string, the same result an empty fileAnswers queue gives in tests.
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

QString OpenFileName(const QString& caption, const QString& dir, const QString& filter,
                     QWidget* parent) {
    // With the queue empty, the dialog counts as cancelled.
    if (g_responder)
        return g_responder->fileAnswers.isEmpty() ? QString()
                                                  : g_responder->fileAnswers.takeFirst();
    return RunFileDialog(QFileDialog::AcceptOpen, caption, dir, filter, parent);
}

QString SaveFileName(const QString& caption, const QString& dir, const QString& filter,
                     QWidget* parent) {
    if (g_responder)
        return g_responder->fileAnswers.isEmpty() ? QString()
                                                  : g_responder->fileAnswers.takeFirst();
    return RunFileDialog(QFileDialog::AcceptSave, caption, dir, filter, parent);
}

ScriptedResponder::ScriptedResponder() {
    g_responder = this;
}
ScriptedResponder::~ScriptedResponder() {
    if (g_responder == this) g_responder = nullptr;
}

void ScriptedResponder::queueAnswers(std::initializer_list<bool> answers) {
    for (bool a : answers)
        m_answers.append(a);
}

QStringList ScriptedResponder::texts() const {
    QStringList out;
    for (const Record& r : m_records)
        out << r.text;
    return out;
}

QStringList ScriptedResponder::texts(Kind kind) const {
    QStringList out;
    for (const Record& r : m_records)
        if (r.kind == kind) out << r.text;
    return out;
}

} // namespace Msg
