#pragma once

// The statements that write, which the query layer keeps prepared for the
// rest of the transaction they were first run in (query.cpp). A driver may
// tie a prepared statement to its transaction, so the data layer drops them
// whenever a transaction begins or ends and when the connection closes.

class TDataUtil;

void ForgetKeptStatements(const TDataUtil& db);
