#pragma once

#include "overview/JournalFolders.h"
#include "overview/LaboratoryState.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace ws::overview {

// The laboratory at a glance, as the page shows it: the stations' journals and the laboratory
// database read together at one moment, every state said in words with a tone for its colour.
class Overview {
public:
    struct Settings {
        double aliveMinutes = 10; // a station whose last record is older is quiet
        int holdMinutes = 60;     // a rack held longer is marked
        int refreshSeconds = 30;  // the page reloads itself this often
    };

    enum class Tone { Good, Warning, Bad, Plain };
    // The tone's name: "good", "warning", "bad" or "plain".
    static QString toneName(Tone tone);

    // A state in words: a word or two that stands out, and the details.
    struct Verdict {
        QString word;
        QString detail;
        Tone tone = Tone::Plain;
    };

    struct Station {
        QString label;        // how the page names it: its balance, its computer
        QString computer;     // its computer, and its folder where that tells it apart
        QString folder;
        QString instrument;
        QString host;
        bool alive = false;
        Verdict journal;      // alive, quiet, ended, broken or unreadable
        Verdict presence;     // who is logged in, or asleep, logged out
        QString rack;
        QDateTime rackSince;
        Verdict verification; // today's balance verification
        int savedToday = 0;
        int savedLastHour = 0;
        int refused = 0;
        int silences = 0;
    };

    struct Waiting {
        QString testGroup;
        int samples = 0;
        QList<int> priority; // per word of priorityWords; -1 when not counted
        int normal = -1;     // the samples of no priority word; -1 when not known
        int racks = 0;
        QDateTime oldest;    // invalid when not known
    };

    struct Hold {
        QString rackId;
        QString rack;
        QString employee;     // a name where the journals give one, else the number
        QString station;
        QDateTime since;      // invalid when not known
        QStringList marks;    // why it needs attention, in words; empty when it does not
        QString release;      // the command that frees it, given when marked
    };

    struct Batch {
        QString instrument;
        QString batch;
        QString testGroup;
        int filled = -1;
        int capacity = 0;
        QDateTime opened;
        QString employee;
    };

    // Weighings saved per hour of the day and test group.
    struct Throughput {
        int firstHour = 0;
        int lastHour = 0;
        QStringList testGroups;
        QList<QList<int>> counts; // per test group, per hour from firstHour to lastHour
    };

    // The priority words the waiting work is counted by first, in the order shown.
    static const QStringList PriorityWords;

    Overview(const JournalFolders::Reading& journals, const LaboratoryState& laboratory, const Settings& settings,
             const QDateTime& now);

    QDateTime now;
    Settings settings;
    QDateTime journalsRead;   // invalid before the first reading
    QDateTime laboratoryRead; // likewise
    QList<Station> stations;
    QStringList priorityWords; // PriorityWords and any other the database gave; "normal" follows
    QList<Waiting> waiting;
    bool waitingRead = false;
    QList<Hold> holds;
    QString holdsNote;        // what the racks held leave out, and why; "" when nothing
    QList<Batch> batches;
    bool batchesRead = false;
    Throughput throughput;
    QStringList problems;     // what could not be read, and why

    // A time as the page says it: the time of day for today, else with its date.
    QString timeText(const QDateTime& time) const;
    // How long ago a time was: "3 h 20 min".
    QString ageText(const QDateTime& time) const;

private:
    Station stationOf(const JournalFolders::Station& journal, const LaboratoryState& laboratory) const;
    Verdict journalVerdict(const JournalFolders::Station& journal) const;
    static Verdict presenceVerdict(const StationDay& day);
    Verdict verificationVerdict(const JournalFolders::Station& journal, const LaboratoryState& laboratory) const;
    void addWaiting(const LaboratoryState& laboratory);
    void addHolds(const JournalFolders::Reading& journals, const LaboratoryState& laboratory,
                  const QHash<QString, QString>& names);
    void addBatches(const LaboratoryState& laboratory, const QHash<QString, QString>& names);
    void addThroughput(const JournalFolders::Reading& journals);
};

} // namespace ws::overview
