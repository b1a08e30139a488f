#pragma once

#include <QString>

class TPrintControl;

// Sets the print control up as every report has it (A4 with half-inch
// margins, the page numbers in the report font, the job title) and opens
// the document.
void BeginReportDocument(TPrintControl& pc, const QString& job, bool landscape, bool pageNumbers,
                         const QString& font);
