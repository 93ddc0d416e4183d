#pragma once

#include <QString>
#include <QVariant>

namespace ws::batches {

// One position of an instrument batch. A null QVariant stands for a value that was never set
// (an empty position, a sample not yet weighed).
class Samples {
public:
    QVariant Sample_ID() const { return sampleId; }
    void setSample_ID(const QVariant& value) { sampleId = value; }
    QVariant Batch_Id() const { return batchId; }
    void setBatch_Id(const QVariant& value) { batchId = value; }
    QVariant Weight() const { return weight; }
    void setWeight(const QVariant& value) { weight = value; }
    qint16 Position() const { return position; }
    void setPosition(qint16 value) { position = value; }
    QString Sample_Type() const { return sampleType; }
    void setSample_Type(const QString& value) { sampleType = value; }
    QVariant Emp_Num() const { return empNum; }
    void setEmp_Num(const QVariant& value) { empNum = value; }
    QString Extra() const { return extra; }
    void setExtra(const QString& value) { extra = value; }
    QString Extra_1() const { return extra1; }
    void setExtra_1(const QString& value) { extra1 = value; }
    QVariant Detail_Id() const { return detailId; }
    void setDetail_Id(const QVariant& value) { detailId = value; }
    QVariant Run_no() const { return runNo; }
    void setRun_no(const QVariant& value) { runNo = value; }
    QString Priority() const { return priority; }
    void setPriority(const QString& value) { priority = value; }
    QVariant KV40C_Actual() const { return kv40Actual; }
    void setKV40C_Actual(const QVariant& value) { kv40Actual = value; }
    QVariant KV40C_Fluid() const { return kv40Fluid; }
    void setKV40C_Fluid(const QVariant& value) { kv40Fluid = value; }

    // Empties the position: every field becomes "" except Position, so it stays in place.
    void Reset_Values();
    // True when the weight holds a number (an empty or null weight is not yet weighed).
    bool isWeighed() const;

private:
    QVariant sampleId;
    QVariant batchId;
    QVariant weight;
    qint16 position = 0;
    QString sampleType;
    QVariant empNum;
    QString extra;
    QString extra1;
    QVariant detailId;
    QVariant runNo;
    QString priority;
    QVariant kv40Actual;
    QVariant kv40Fluid;
};

} // namespace ws::batches
