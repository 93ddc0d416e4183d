#pragma once

#include "balance/SelfTimer.h"
#include "balance/SerialPort.h"
#include "core/oError.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace ws::platform { class Clock; }
namespace ws::core { struct Session; }

namespace ws::balance {

// The driver of the station's one balance. It reads its port number from "Software.ini", opens
// the port in a short timed sequence, cuts the characters that arrive into lines, and turns
// weight lines into readings that it announces with WeightOnChange.
//
// Creation: construct, connect the events, then Start() (which reads the port and begins the
// initialisation, whose first step logs at once).
class ScaleObj : public QObject {
    Q_OBJECT
public:
    struct Environment {
        core::Session& session;       // LastActivity is stamped by a tare
        const platform::Clock& clock;  // liveness and initialisation pacing
        SerialPortFactory ports;       // makes the port object
        QString programFolder;         // where "Software.ini" lives
    };

    // A line longer than this without CR LF is dropped, so a babbling device cannot grow memory.
    static constexpr int MaxLineLength = 256;
    static constexpr qint32 InitStepMs = 200;
    // The balance counts as active while its last line is at most this old.
    static constexpr int LivenessSeconds = 5;
    // Silence, in whole seconds, after which a form that waits for the balance starts it again.
    static constexpr qint64 RestartSilenceSeconds = 3;

    explicit ScaleObj(Environment environment, QObject* parent = nullptr);

    // Reads the port from "Software.ini" and, when it is numeric, starts the initialisation.
    void Start();

    // Reply grammar of the balance.
    static QString Return_Response(const QString& sData);
    static bool Valid_Scale_Response(const QString& prefix);
    static bool Valid_Weight_Response(const QString& prefix);
    static bool StableWeight(const QString& prefix);
    static QString Parse_Weight(const QString& sResponse, const QString& sCommand);

    void do_Initialization();
    bool Init_Port();
    void Toggle_Reading(bool bRead);
    void Tare_Scale();
    bool Scale_Active() const;
    // Starts the initialisation again when the last line is more than RestartSilenceSeconds old
    // and no sequence is under way: a port closed because its adapter was unplugged opens again
    // once the adapter is back. Answers whether it started one.
    bool Restart_If_Silent();
    void Execute(const QString& sCommand);
    void Execute_Command(const QString& commandStr);

    QVariant Port() const { return port; }
    void setPort(const QVariant& value) { port = value; }
    bool Initialized() const { return initialized; }
    bool initializing() const { return initializingNow; }
    QString Status() const { return status; }
    qint16 Initialization_Error() const { return initializationError; }
    QString Initialization_Message() const { return initializationMessage; }
    QList<core::oError> Errors() const { return errors; }
    QDateTime LastCall() const { return lastCall; }
    QString Buffer() const { return buffer; }
    QString Weight() const { return weight; }
    // The line, as received, that the last weight was read from.
    QString Weight_Line() const { return weightLine; }
    QString Stable_Weight() const { return stableWeight; }
    bool is_Stable_Weight() const { return isStableWeight; }
    // The number of weight lines received so far. A wait notes it at its start and then takes
    // only a reading that came later, never one the balance sent before the operator asked.
    quint64 Reading_Count() const { return readingCount; }
    // A stable reading in grams that arrived after the given Reading_Count.
    bool Stable_Since(quint64 readingMark) const { return isStableWeight && readingCount > readingMark; }
    // What the balance says instead of a weight in grams (its last error reply, or readings in
    // another unit), in a few words for the weight display; empty while it weighs in grams.
    QString Reading_Fault() const { return readingFault; }
    // The same for the operator, as a sentence that says what to do.
    QString Reading_Fault_Message() const { return readingFaultMessage; }
    QString Command() const { return command; }
    QString Response() const { return response; }
    QString Command_Status() const { return commandStatus; }
    bool CommComplete() const { return commComplete; }
    void setCommComplete(bool value) { commComplete = value; }

    // Stored for the owner; the driver neither sets nor reads them.
    qint16 Test_Count() const { return testCount; }
    void setTest_Count(qint16 value) { testCount = value; }
    QVariant Baud_Rate() const { return baudRate; }
    void setBaud_Rate(const QVariant& value) { baudRate = value; }
    QVariant Parity() const { return parity; }
    void setParity(const QVariant& value) { parity = value; }
    QVariant Model() const { return model; }
    void setModel(const QVariant& value) { model = value; }
    QVariant Identification() const { return identification; }
    void setIdentification(const QVariant& value) { identification = value; }
    QVariant CommEvent() const { return commEvent; }
    void setCommEvent(const QVariant& value) { commEvent = value; }
    quint8 Waiting() const { return waiting; }
    void setWaiting(quint8 value) { waiting = value; }

    bool portOpen() const;

signals:
    void EventLog(qint16 ErrorNumber, bool Success, const QString& Message);
    void BufferOnChange(const QString& sData);
    void WeightOnChange(const QString& sData);
    // An error reply of the balance (busy, overload, underload, command error): sState is the
    // new Reading_Fault. No reading is stable until the next weight line.
    void FaultOnChange(const QString& sState);
    // For the balance monitor: each complete line as received (terminator included), after it
    // has been processed, and the length of each over-long line that was dropped.
    void LineReceived(const QString& line);
    void LineDropped(int length);

private:
    void oComm_OnComm();
    void oTimerInit_Timer(double Seconds);
    void receiveCharacter(QChar c);
    void setBuffer(const QString& value);
    void Process_Reply(const QString& line);
    bool Process_Error_Reply(const QString& line);
    void setFault(const QString& state, const QString& message);
    void Init_Step();
    void Log_Event(qint16 errorNumber, bool success, const QString& errorText,
                   const QString& infoText);

    Environment env;
    std::unique_ptr<SerialPort> oComm;
    SelfTimer oTimerInit;
    QString Init_State;

    QVariant port = QString();
    bool initialized = false;
    bool initializingNow = false;
    QString status;
    qint16 initializationError = 0;
    QString initializationMessage;
    QList<core::oError> errors;
    QDateTime lastCall;
    qint64 lastCallTickMs = 0;
    QString buffer;
    bool droppingLine = false;
    bool droppedCR = false;
    QString weight;
    QString weightLine;
    QString stableWeight;
    bool isStableWeight = false;
    quint64 readingCount = 0;
    QString readingFault;
    QString readingFaultMessage;
    QString command;
    QString response;
    QString commandStatus;
    bool commComplete = false;
    qint16 testCount = 1;
    QVariant baudRate;
    QVariant parity;
    QVariant model;
    QVariant identification;
    QVariant commEvent;
    quint8 waiting = 0;
};

} // namespace ws::balance
