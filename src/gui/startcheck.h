#pragma once

// The consistency check of the open year, run after the login in the
// background: a session of its own in a thread of its own (a database
// connection belongs to the thread that opened it), so the main window stays
// usable meanwhile.

#include "data/readingsession.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <memory>

class QThread;

class TStartCheck : public QObject {
    Q_OBJECT
public:
    explicit TStartCheck(QObject* parent = nullptr);
    // Cancels a check still running and waits for its thread.
    ~TStartCheck() override;

    // Starts the check of the year the session record names; a check still running
    // is cancelled first (its result is dropped).
    void Start(const TSessionSpec& spec);
    // Drops the running check's result; with wait, returns only once its
    // session is closed (before the year is replaced or taken whole).
    void Cancel(bool wait = false);
    bool Running() const;

Q_SIGNALS:
    // The check of the year ended: the number of stored values that differ
    // from a recomputation, or -1 when the check could not run (error).
    void Finished(int year, int differences, const QString& error);

private:
    struct Run;
    std::shared_ptr<Run> m_run;
    QList<QThread*> m_threads; // the current check's last; earlier ones are cancelled and ending
};

// Whether the check runs after every login (the installation setting
// Check/AtStart; on unless it says false).
extern const char* const StartCheckKey;
bool StartCheckEnabled();
// Stores the setting; raises OrvError when the settings file cannot keep it.
void SetStartCheckEnabled(bool on);

// The bar's text: %1 the number of differences.
extern const QString StartCheckFoundMessage;
