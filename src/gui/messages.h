#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// Every message box of the program goes through here. The program shows real
// Qt boxes; tests install a scripted responder that records each message and
// answers questions from a queue.
namespace Msg {

enum class Kind { Question, Error, Information, Warning };

struct Record {
    Kind kind;
    QString title;
    QString text;
};

// Yes/No question; true for Yes.
bool Question(const QString& text, QWidget* parent = nullptr, const QString& title = QString());
void Error(const QString& text, QWidget* parent = nullptr, const QString& title = QString());
void Information(const QString& text, QWidget* parent = nullptr, const QString& title = QString());
void Warning(const QString& text, QWidget* parent = nullptr, const QString& title = QString());

// File dialogs go through the same kind of seam.
QString OpenFileName(const QString& caption, const QString& dir, const QString& filter,
                     QWidget* parent = nullptr);
QString SaveFileName(const QString& caption, const QString& dir, const QString& filter,
                     QWidget* parent = nullptr);

// A responder that replaces the real boxes while it lives.
class ScriptedResponder {
public:
    ScriptedResponder();
    ~ScriptedResponder();
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    // Answers for the next questions, in order; when the queue is empty a
    // question is answered with defaultAnswer.
    void queueAnswers(std::initializer_list<bool> answers);
    bool defaultAnswer = true;
    // Answers for the next file dialogs (an empty text means "cancelled").
    QStringList fileAnswers;

    const QList<Record>& records() const { return m_records; }
    QStringList texts() const;
    QStringList texts(Kind kind) const;
    void clear() { m_records.clear(); }

private:
public:
    // Used by the message functions.
    QList<Record> m_records;
    QList<bool> m_answers;
};

} // namespace Msg
