#pragma once

#include <QString>

// Progress of a long page loop (printing, writing a PDF). step() is called
// once before each page with the 1-based step and the total; it returns false
// when the user asked to stop. finish() is called once at the end, also after
// an error or a stop.
class TPrintProgress {
public:
    virtual ~TPrintProgress() = default;
    virtual bool step(const QString& caption, int step, int total) = 0;
    virtual void finish() = 0;
};
