#pragma once

#include "batches/ImportFormat.h"

#include <QDateTime>

namespace ws::batches {

// The comma-separated import files: one line per filled position, the file named after the
// batch's first sample (not a blank, not a standard).
class LineImportFormat : public ImportFormat {
public:
    using ImportFormat::ImportFormat;

    ImportContent compose(const QList<Samples>& positions, const QString& batchName,
                          const platform::Clock& clock) const override;

protected:
    // What a position puts in its line; a position with a blank identifier has no line.
    struct Entry {
        QString method;
        QString identifier;
        QString weight;
    };

    // ".txt" or ".csv".
    virtual QString extension() const = 0;
    // The method of a sample or standard position.
    virtual QString method() const = 0;
    // What a position of type "BLANK" writes.
    virtual Entry blankEntry() const = 0;
    // The line of a position; the texts in entry are not yet trimmed.
    virtual QString line(const Entry& entry, qint16 position, const QDateTime& now) const = 0;

private:
    Entry entryOf(const Samples& position) const;
};

} // namespace ws::batches
