/*
 * Builds the content shared by the comma-separated formats. Each position becomes an entry, and a
 * position whose identifier is blank writes no line. The first real sample names the file.
 * Subclasses supply the extension, method, blank entry and line text.
 */
#include "batches/LineImportFormat.h"

#include "core/SampleTypes.h"
#include "platform/Clock.h"

namespace ws::batches {

namespace {

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// Blanks and standards never name the file.
bool namesFile(const Samples& position)
{
    // The id is trimmed only for these checks. The name the caller takes keeps any surrounding
    // spaces.
    const QString id = textOf(position.Sample_ID());
    return !id.trimmed().isEmpty() && id.trimmed() != QLatin1String("BLANK")
        && position.Sample_Type() != core::SampleType::Standard;
}

} // namespace

LineImportFormat::Entry LineImportFormat::entryOf(const Samples& position) const
{
    if (position.Sample_Type().trimmed() == core::SampleType::Blank)
        return blankEntry();
    return {method(), textOf(position.Sample_ID()), textOf(position.Weight())};
}

ImportContent LineImportFormat::compose(const QList<Samples>& positions,
                                        const QString& batchName,
                                        const platform::Clock& clock) const
{
    ImportContent content;
    for (const Samples& position : positions) {
        const Entry entry = entryOf(position);
        // An empty or null sample id drops out here, and so does a TAN blank, whose entry is
        // empty.
        if (entry.identifier.trimmed().isEmpty())
            continue;
        // Only the first position that passes namesFile names the file. Later samples never rename
        // it.
        if (content.nameId.isEmpty() && namesFile(position))
            content.nameId = textOf(position.Sample_ID());
        content.lines.append(line(entry, position.Position(), clock.now()));
    }
    // A batch of standards and blanks only is named after the batch, not left nameless.
    if (content.nameId.isEmpty())
        content.nameId = batchName.trimmed();
    content.fileName = content.nameId + extension();
    // Positions that all drop out leave no lines, so the file still gets a name but does not close
    // its batch.
    content.closesBatch = !content.lines.isEmpty();
    return content;
}

} // namespace ws::batches
