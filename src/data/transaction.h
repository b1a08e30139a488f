#pragma once

class TDataUtil;

// Scoped database transaction. Nestable: only the outermost guard commits; a
// guard that goes out of scope without Commit() (an exception) rolls the
// whole outermost transaction back.
class TTransaction {
public:
    explicit TTransaction(TDataUtil& db);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    void Commit();

private:
    TDataUtil& m_db;
    bool m_done = false;
};
