#pragma once

#include <QString>

// What the output interpreter may do to the job queue: read and write the Result text of a row.
// Rows are counted from 1, as CurrentJobNumber counts them; a row outside 1..jobCount() is
// never touched.
class JobResults {
public:
    virtual ~JobResults() = default;
    virtual int jobCount() const = 0;
    virtual QString jobResult(int row) const = 0;
    virtual void setJobResult(int row, const QString& result) = 0;
};
