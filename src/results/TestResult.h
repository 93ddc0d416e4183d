#pragma once

#include <QString>

namespace ws::results {

// What every result record of a rack position carries: the sample it belongs to and the state
// the rack loaded for it. The rack fills these when it attaches the record to a position.
class TestResult {
public:
    virtual ~TestResult() = default;

    QString Lab_Id() const { return m_Lab_Id; }
    void setLab_Id(const QString& value) { m_Lab_Id = value; }
    QString Lab_Code() const { return m_Lab_Code; }
    void setLab_Code(const QString& value) { m_Lab_Code = value; }
    qint16 Run_no() const { return m_Run_no; }
    void setRun_no(qint16 value) { m_Run_no = value; }
    QString Priority() const { return m_Priority; }
    void setPriority(const QString& value) { m_Priority = value; }
    QString Status() const { return m_Status; }
    void setStatus(const QString& value) { m_Status = value; }
    bool isEmpty() const { return m_isEmpty; }
    void setIsEmpty(bool value) { m_isEmpty = value; }

private:
    QString m_Lab_Id;
    QString m_Lab_Code;
    qint16 m_Run_no = 0;
    QString m_Priority;
    QString m_Status;
    bool m_isEmpty = false;
};

} // namespace ws::results
