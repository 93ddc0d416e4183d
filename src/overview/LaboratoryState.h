#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace ws::overview {

// What the laboratory database said when the overview last read it.
struct LaboratoryState {
    // The samples of one test group waiting to be weighed.
    struct Waiting {
        QString testGroup;
        int samples = 0;             // all its samples without a weight
        QMap<QString, int> priority; // by priority word; -1 when the database gave no count
        bool priorityCounted = true; // every priority came with its count
        int racks = 0;
        QDateTime oldest;            // the earliest received sample, when the database gave it
        bool oldestGiven = false;
    };
    // A rack a station holds.
    struct Hold {
        QString rackId;
        QString rack; // its description, as printed on the rack
        QString employee;
        QString station;
        QDateTime since; // when the database gave it
    };
    // An instrument batch not yet closed.
    struct Batch {
        QString instrument;
        QString batch;
        QString testGroup;
        int filled = -1;   // positions with a sample; -1 when the database gave no count
        int capacity = 0;  // positions of the instrument; 0 when not known
        QDateTime opened;
        QString employee;
    };
    // Whether an instrument's balance was verified today, by the database's record.
    struct Check {
        QString instrument;
        bool required = true;
        QDateTime today; // the verification of the day, when there was one
    };

    QDateTime askedAt;        // when the first reading began, before it has ended
    QDateTime readAt;
    bool read = false;        // the database answered the first question
    QList<Waiting> waiting;
    QList<Hold> holds;
    bool allHolds = false;    // the holds include racks without waiting samples, with their times
    QString holdsMissing;     // why they do not, when they do not
    QList<Batch> batches;
    QList<Check> checks;
    QStringList problems;     // the parts that could not be read, and why
    QString embeddedPath;     // the embedded laboratory's file, "" for a site's database
};

} // namespace ws::overview
