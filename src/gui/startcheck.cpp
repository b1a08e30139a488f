/*
 * Runs a year's consistency check on a background thread and reports the number of differences
 * through the Finished signal. Each Start creates a shared Run record held by both the thread's
 * lambda and the finished handler. m_run points at the current record, so a record that was
 * replaced or cancelled is ignored when its thread ends. Threads stay in m_threads until they
 * finish, so Cancel(true) and the destructor can wait for them.
 */
#include "gui/startcheck.h"

#include "common/errors.h"
#include "common/installsettings.h"
#include "ledger/maintenance.h"

#include <QThread>
#include <QtAlgorithms>

#include <utility>

const char* const StartCheckKey = "Check/AtStart";
const QString StartCheckFoundMessage =
    QStringLiteral("ตรวจพบยอดคงเหลือที่ไม่ตรงกับรายการ %1 รายการ ควรคำนวณปรับปรุงยอดคงเหลือใหม่");

namespace {
// Thrown from the progress callback to unwind the check once it is cancelled; it is caught and
// dropped without setting an error.
struct TCancelled {};
} // namespace

// One check: what the thread reads and writes, kept alive by both sides.
struct TStartCheck::Run {
    TSessionSpec Spec;
    std::atomic<bool> Cancelled{false};
    // Stays -1 unless the check completes.
    int Differences = -1;
    QString Error;
};

TStartCheck::TStartCheck(QObject* parent) : QObject(parent) {}

TStartCheck::~TStartCheck() {
    Cancel(true);
    qDeleteAll(m_threads);
}

bool TStartCheck::Running() const {
    return m_run != nullptr;
}

void TStartCheck::Cancel(bool wait) {
    // Only sets a flag; the thread notices it at its next progress call.
    if (m_run) m_run->Cancelled = true;
    m_run.reset();
    if (wait)
        for (QThread* t : std::as_const(m_threads))
            t->wait();
}

void TStartCheck::Start(const TSessionSpec& spec) {
    // An earlier check is flagged and released without waiting; its thread runs on until it sees
    // the flag.
    Cancel();
    auto run = std::make_shared<Run>();
    run->Spec = spec;
    m_run = run;
    // The lambda holds its own reference to run, so the record outlives a Cancel that drops m_run.
    QThread* thread = QThread::create([run] {
        try {
            // The session is opened inside the thread, so its connection belongs to that thread.
            auto dm = OpenReadingSession(run->Spec);
            // Each step of the check asks whether it is still wanted.
            const TProgress stop = [run](const QString&, int, int) {
                if (run->Cancelled) throw TCancelled();
            };
            run->Differences = int(CheckConsistency(dm->Data(), stop).size());
        } catch (const TCancelled&) {
        } catch (const OrvError& e) {
            run->Error = e.message();
        } catch (const std::exception& e) {
            run->Error = QString::fromLocal8Bit(e.what());
        }
    });
    m_threads << thread;
    // Runs in this object's thread once the worker ends. The thread is always unlisted and deleted
    // later, but only the current, uncancelled run emits.
    connect(thread, &QThread::finished, this, [this, run, thread] {
        m_threads.removeOne(thread);
        thread->deleteLater();
        if (run != m_run || run->Cancelled) return;
        m_run.reset();
        // An error replaces the count with -1.
        emit Finished(run->Spec.Year, run->Error.isEmpty() ? run->Differences : -1, run->Error);
    });
    // The check thread starts at low priority.
    thread->start(QThread::LowPriority);
}

bool StartCheckEnabled() {
    return InstallSettings()->value(QLatin1String(StartCheckKey), true).toBool();
}

void SetStartCheckEnabled(bool on) {
    WriteInstallSetting(QLatin1String(StartCheckKey), on);
}
