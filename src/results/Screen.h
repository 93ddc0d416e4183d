/*
 * Declares the screening record. It holds ten ratings as words in an array indexed by the Rating
 * enum, plus a defaults array that isChanged compares against. It also keeps a completion code for
 * each of the visual, water-spot and image parts, each with a default copy. Flags record whether
 * the record was viewed or edited, and a non-empty test action makes the save send that action
 * instead of the ratings.
 */
#pragma once

#include "results/TestResult.h"

#include <QVariant>

#include <array>

namespace ws::db { class dbModule; }
namespace ws::core { class Dialogs; }

namespace ws::results {

// The screening record of one sample: visual and water ratings as words of fixed vocabularies,
// the completion codes of the visual, water-spot and image parts, loaded and saved through the
// screening procedures.
class Screen : public TestResult {
public:
    // The ten ratings, in the order the vocabularies and the columns are looked up.
    enum Rating { Appearance_, Odor_, Babbitt_, White_Metal_, Precipitate_, Silt_, Debris_, Dirt_,
                  // RatingCount is not a rating: it sizes the arrays, and passing it to rating or
                  // setRating makes at() throw std::out_of_range.
                  H2O_Free_, H2O_Emul_, RatingCount };

    Screen(db::dbModule& db, core::Dialogs& dialogs);

    QString Test_Action() const { return m_Test_Action; }
    void setTest_Action(const QString& value) { m_Test_Action = value; }
    bool wasViewed() const { return m_wasViewed; }
    void setWasViewed(bool value) { m_wasViewed = value; }
    bool Edited() const { return m_Edited; }
    void setEdited(bool value) { m_Edited = value; }
    QString Insert_Code() const { return m_Insert_Code; }
    void setInsert_Code(const QString& value) { m_Insert_Code = value; }

    QString rating(Rating which) const { return ratings.at(which); }
    // The value is not checked against the vocabulary: any text is stored, and Field_Value_Get
    // reads text outside it as index 0.
    void setRating(Rating which, const QString& value) { ratings.at(which) = value; }
    QString dflt(Rating which) const { return defaults.at(which); }
    // Writing a default changes what isChanged compares with, and so whether Save_Screen sends
    // anything.
    void setDflt(Rating which, const QString& value) { defaults.at(which) = value; }

    QString Appearance() const { return rating(Appearance_); }
    void setAppearance(const QString& value) { setRating(Appearance_, value); }
    QString Odor() const { return rating(Odor_); }
    void setOdor(const QString& value) { setRating(Odor_, value); }
    QString Babbitt() const { return rating(Babbitt_); }
    void setBabbitt(const QString& value) { setRating(Babbitt_, value); }
    QString White_Metal() const { return rating(White_Metal_); }
    void setWhite_Metal(const QString& value) { setRating(White_Metal_, value); }
    QString Precipitate() const { return rating(Precipitate_); }
    void setPrecipitate(const QString& value) { setRating(Precipitate_, value); }
    QString Silt() const { return rating(Silt_); }
    void setSilt(const QString& value) { setRating(Silt_, value); }
    QString Debris() const { return rating(Debris_); }
    void setDebris(const QString& value) { setRating(Debris_, value); }
    QString Dirt() const { return rating(Dirt_); }
    void setDirt(const QString& value) { setRating(Dirt_, value); }
    QString H2O_Free() const { return rating(H2O_Free_); }
    void setH2O_Free(const QString& value) { setRating(H2O_Free_, value); }
    QString H2O_Emul() const { return rating(H2O_Emul_); }
    void setH2O_Emul(const QString& value) { setRating(H2O_Emul_, value); }

    // 0 means the part is complete. Get_Field_Status reads only the image code; it judges the
    // visual and water parts from their ratings.
    qint16 status_Visual() const { return m_status_Visual; }
    void setStatus_Visual(qint16 value) { m_status_Visual = value; }
    qint16 status_Spat() const { return m_status_Spat; }
    void setStatus_Spat(qint16 value) { m_status_Spat = value; }
    qint16 status_Image() const { return m_status_Image; }
    void setStatus_Image(qint16 value) { m_status_Image = value; }
    // isChanged and the save path do not read these copies.
    qint16 dflt_status_Visual() const { return m_dflt_status_Visual; }
    void setDflt_status_Visual(qint16 value) { m_dflt_status_Visual = value; }
    qint16 dflt_status_Spat() const { return m_dflt_status_Spat; }
    void setDflt_status_Spat(qint16 value) { m_dflt_status_Spat = value; }
    qint16 dflt_status_Image() const { return m_dflt_status_Image; }
    void setDflt_status_Image(qint16 value) { m_dflt_status_Image = value; }

    // Static because the result depends only on the name, not on any held rating.
    static QString Rating_Strings(const QString& sType);
    int Field_Value_Get(const QString& sField) const;
    void Field_Value_Set(const QString& sField, int iValue);
    QString Get_Rating_String(const QString& sField) const;
    QString Get_Field_Status(const QString& sType) const;
    void SetValues(const QString& sType, bool toNormal);
    bool isChanged() const;
    void Get_Current_Results();
    bool Save_Screen(const QVariant& Emp_Num, const QVariant& Station);

private:
    QString saveStatement(const QString& empNum, const QString& visual, const QString& spat,
                          const QString& image) const;
    void takeDefaults();

    db::dbModule& db;
    core::Dialogs& dialogs;
    // When non-empty, Save_Screen sends this action instead of the ratings.
    QString m_Test_Action;
    // Set by Get_Current_Results and cleared by Save_Screen once it gets past the change check.
    bool m_wasViewed = false;
    // Set by SetValues to its toNormal argument and cleared by Save_Screen.
    bool m_Edited = false;
    QString m_Insert_Code;
    // A blank string means not yet rated, which keeps its part incomplete.
    std::array<QString, RatingCount> ratings;
    // The snapshot taken by takeDefaults at construction and after each save the database answers
    // with a row.
    std::array<QString, RatingCount> defaults;
    qint16 m_status_Visual = 0;
    qint16 m_status_Spat = 0;
    qint16 m_status_Image = 0;
    qint16 m_dflt_status_Visual = 0;
    qint16 m_dflt_status_Spat = 0;
    qint16 m_dflt_status_Image = 0;
};

} // namespace ws::results
