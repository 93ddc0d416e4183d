/*
 * Builds the instrument import content for one batch from its positions. The name id is the
 * trimmed id of the first SAMPLE position that has one; when no position qualifies, it is the
 * trimmed batch name. The file name is "TBN_" + name id + ".SSD". The lines are two fixed records,
 * then one record per weighed position. The batch is marked to close only when at least one
 * position was weighed.
 */
#include "batches/TbnRecordFormat.h"

#include "core/SampleTypes.h"

namespace ws::batches {

namespace {

QString idText(const QVariant& value)
{
    // A null value gives an empty string; any other value gives its text with white space trimmed
    // at both ends.
    return value.isNull() ? QString() : value.toString().trimmed();
}

// The id of the first sample; a batch of standards only is named after the batch.
QString setName(const QList<Samples>& positions, const QString& batchName)
{
    for (const Samples& position : positions) {
        const QString id = idText(position.Sample_ID());
        // A standard is skipped even when it has an id, and so is a sample with a blank id.
        if (position.Sample_Type() == core::SampleType::Sample && !id.isEmpty())
            return id;
    }
    return batchName.trimmed();
}

} // namespace

ImportContent TbnRecordFormat::compose(const QList<Samples>& positions, const QString& batchName,
                                       const platform::Clock&) const
{
    ImportContent content;
    content.nameId = setName(positions, batchName);
    content.fileName = QStringLiteral("TBN_") + content.nameId + QStringLiteral(".SSD");

    QStringList weights;
    // i counts every position, weighed or not, so a record carries the position's place in the
    // whole batch. For example, [standard, sample A12 weighed, sample B3 unweighed] gives one
    // record, with index 2.
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const Samples& position = positions[i];
        if (!position.isWeighed())
            continue;
        weights.append(QStringLiteral("SDW@\\2") + QString::number(i + 1) + QStringLiteral("\\3")
                       + idText(position.Sample_ID()) + QStringLiteral("\\4")
                       + idText(position.Weight()) + QStringLiteral("\\51.0\\625.0"));
    }
    // Both fixed records carry the name id followed by "1". The second record carries the count of
    // weight records that follow.
    content.lines = {
        QStringLiteral("HSD@\\14354\\2") + content.nameId + QStringLiteral("1\\3DevIdez"),
        QStringLiteral("SDA@\\1") + content.nameId + QStringLiteral("1\\210\\3")
            + QString::number(weights.size()) + QStringLiteral("\\4\\9W\\:0.02\\;2.0"),
    };
    content.lines += weights;
    // With no weighed position the lines are still composed, but the batch is not marked to close.
    content.closesBatch = !weights.isEmpty();
    return content;
}

} // namespace ws::batches
