/*
 * Nests transactions on one connection by depth: only the outermost begin, commit or rollback
 * reaches the database. An inner rollback marks the whole transaction, so the outer commit rolls
 * back and throws instead of committing. Each real begin, commit or rollback drops the current
 * query and the kept statements and clears the lock marks that LockForWrite relies on.
 * TTransaction rolls back when destroyed unless Commit was called.
 */
#include "data/transaction.h"

#include "common/errors.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "data/keptstatements.h"
#include "data/rowlocks.h"

#include <QSqlDatabase>
#include <QSqlError>

void TDataUtil::BeginTx() {
    EnsureConnection();
    if (m_txDepth == 0) {
        m_query.reset();
        ForgetKeptStatements(*this);
        QSqlDatabase db = Connection();
        if (!db.transaction()) {
            const QSqlError error = db.lastError();
            if (Dialect().IsConnectionLost(error)) throw OrvError(ConnectionLostMessage);
            throw OrvError(QStringLiteral("<Transaction>: ") + error.text());
        }
        m_txRollbackOnly = false;
        // The lock marks start empty, because no row is locked by a transaction that has just
        // begun.
        m_locked.clear();
    }
    ++m_txDepth;
}

void TDataUtil::CommitTx() {
    if (m_txDepth <= 0) return;
    if (m_txDepth > 1) {
        --m_txDepth;
        return;
    }
    if (m_txRollbackOnly) {
        RollbackTx();
        throw OrvError(QStringLiteral("<Transaction>: an inner step failed; nothing was saved"));
    }
    m_query.reset();
    ForgetKeptStatements(*this);
    QSqlDatabase db = Connection();
    // Cleared before the commit, since the transaction is over whether or not the commit succeeds.
    m_locked.clear();
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        m_txDepth = 0;
        // A commit that the engine refused as a collision becomes TCollisionError, so
        // RetryOnCollision runs the work again.
        if (Dialect().IsCollision(error)) throw TCollisionError();
        if (Dialect().IsConnectionLost(error)) throw OrvError(ConnectionLostMessage);
        throw OrvError(QStringLiteral("<Transaction>: ") + error.text());
    }
    m_txDepth = 0;
}

void TDataUtil::RollbackTx() {
    if (m_txDepth <= 0) return;
    if (m_txDepth > 1) {
        --m_txDepth;
        m_txRollbackOnly = true;
        return;
    }
    m_query.reset();
    ForgetKeptStatements(*this);
    QSqlDatabase db = Connection();
    if (db.isOpen()) db.rollback();
    m_locked.clear();
    m_txDepth = 0;
    m_txRollbackOnly = false;
}

TTransaction::TTransaction(TDataUtil& db) : m_db(db) {
    m_db.BeginTx();
}

TTransaction::~TTransaction() {
    if (!m_done) {
        try {
            m_db.RollbackTx();
        } catch (...) {
        }
    }
}

void TTransaction::Commit() {
    // Set before CommitTx so that a commit which throws is not rolled back a second time by the
    // destructor.
    m_done = true;
    m_db.CommitTx();
}
