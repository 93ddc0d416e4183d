#pragma once

#include "results/TestResult.h"
#include "results/Weights.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace ws::racks {

// One slot of a rack: the sample standing in it (or none), its status and priority for the
// loaded test group, the result record this station fills for it, and what the rack view needs
// to draw it.
class RackPositions {
public:
    qint16 Pos() const { return m_Pos; }
    void setPos(qint16 value) { m_Pos = value; }
    qint16 x() const { return m_x; }
    void setX(qint16 value) { m_x = value; }
    qint16 Y() const { return m_Y; }
    void setY(qint16 value) { m_Y = value; }
    qint16 Row() const { return m_Row; }
    void setRow(qint16 value) { m_Row = value; }
    qint16 Column() const { return m_Column; }
    void setColumn(qint16 value) { m_Column = value; }
    QString Type_() const { return m_Type_; }
    void setType_(const QString& value) { m_Type_ = value; }
    bool Active() const { return m_Active; }
    void setActive(bool value) { m_Active = value; }
    QString Sample_ID() const { return m_Sample_ID; }
    void setSample_ID(const QString& value) { m_Sample_ID = value; }
    QString Sample_Desc() const { return m_Sample_Desc; }
    void setSample_Desc(const QString& value) { m_Sample_Desc = value; }
    QString Status() const { return m_Status; }
    void setStatus(const QString& value) { m_Status = value; }
    qint16 Run_no() const { return m_Run_no; }
    void setRun_no(qint16 value) { m_Run_no = value; }
    QString Kit_Type() const { return m_Kit_Type; }
    void setKit_Type(const QString& value) { m_Kit_Type = value; }
    QString Priority() const { return m_Priority; }
    void setPriority(const QString& value) { m_Priority = value; }
    // The result record; the position owns it. Null at a station that fills none.
    results::TestResult* Rec() const { return m_Rec.get(); }
    void setRec(std::unique_ptr<results::TestResult> value) { m_Rec = std::move(value); }
    // The weight stored for the sample at a weighing station; "" when none is known.
    QString Stored_Weight() const
    {
        const auto* weights = dynamic_cast<const results::Weights*>(m_Rec.get());
        return weights ? weights->Stored_Weight() : QString();
    }
    QString Lab_Id() const { return m_Lab_Id; }
    void setLab_Id(const QString& value) { m_Lab_Id = value; }
    QString Component_Code() const { return m_Component_Code; }
    void setComponent_Code(const QString& value) { m_Component_Code = value; }
    bool doPicture() const { return m_doPicture; }
    void setDoPicture(bool value) { m_doPicture = value; }
    QString Init_Status() const { return m_Init_Status; }
    void setInit_Status(const QString& value) { m_Init_Status = value; }
    bool isSaved() const { return m_isSaved; }
    void setIsSaved(bool value) { m_isSaved = value; }
    QString TargetWeight() const { return m_TargetWeight; }
    void setTargetWeight(const QString& value) { m_TargetWeight = value; }
    QVariant KV40C_Actual() const { return m_KV40C_Actual; }
    void setKV40C_Actual(const QVariant& value) { m_KV40C_Actual = value; }
    QVariant KV40C_Fluid() const { return m_KV40C_Fluid; }
    void setKV40C_Fluid(const QVariant& value) { m_KV40C_Fluid = value; }

private:
    qint16 m_Pos = 0;
    qint16 m_x = 0;
    qint16 m_Y = 0;
    qint16 m_Row = 0;
    qint16 m_Column = 0;
    QString m_Type_;
    bool m_Active = false;
    QString m_Sample_ID;
    QString m_Sample_Desc;
    QString m_Status;
    qint16 m_Run_no = 0;
    QString m_Kit_Type;
    QString m_Priority;
    std::unique_ptr<results::TestResult> m_Rec;
    QString m_Lab_Id;
    QString m_Component_Code;
    bool m_doPicture = false;
    QString m_Init_Status;
    bool m_isSaved = false;
    QString m_TargetWeight;
    QVariant m_KV40C_Actual;
    QVariant m_KV40C_Fluid;
};

} // namespace ws::racks
