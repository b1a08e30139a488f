/*
 * Captures the open session's folder, connection overrides and year, then opens a separate data
 * module from them that reads the same year in another thread.
 */
#include "data/readingsession.h"

#include "data/datautil.h"

TSessionSpec SessionSpecOf(TDatFrm& dm) {
    TDataUtil& db = dm.Data();
    return {db.Path(), db.ServerPortOverride(), db.PrivateServerFolder(), dm.OpenYearNumber()};
}

std::unique_ptr<TDatFrm> OpenReadingSession(const TSessionSpec& spec) {
    auto dm = std::make_unique<TDatFrm>(spec.Folder);
    dm->Data().SetServerPortOverride(spec.Port);
    dm->Data().SetPrivateServerFolder(spec.PrivateFolder);
    dm->Data().SetProgress(false);
    dm->OpenYearForReading(spec.Year);
    return dm;
}
