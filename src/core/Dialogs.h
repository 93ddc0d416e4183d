#pragma once

#include <QString>

namespace ws::core {

// What the on-screen keyboard hands back when it closes.
struct KeyInputResult {
    bool bOK = false;
    bool bCancel = false;
    QString sInput;
};

// What the rack view asks of the search form.
struct SearchRequest {
    QString sRackName; // a rack description to select in the list; "" for none
    QString sMode;     // "FIND" (the operator chooses), "PREV" or "NEXT" (the form steps by itself)
    bool bFind = false;
};

// What the search form hands back when it closes.
struct SearchResult {
    QString sRack;             // the chosen rack's description; "" when closed without a choice
    qint16 iIndex = -1;        // its index in the list; -1 when not chosen from the list
    bool bSampleFound = false; // the rack was found by a work-order number
    QString sWorkOrder;        // that number, padded to 8 digits
    int iListCount = 0;        // entries in the list when the form closed
    int iListPlace = -1;       // the chosen rack's place in that list; -1 when it is not there
};

// What a message or question tells besides its words: the outcome of a check, passed or failed,
// which the operator tells apart at a glance.
enum class Verdict { None, Passed, Failed };

// Every modal interaction with the operator. The real implementation shows the Qt forms;
// tests script the answers and record what was asked.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Form_Alert: shows the message until the operator closes it.
    virtual void alert(const QString& sMessage, Verdict verdict = Verdict::None) = 0;
    // Form_AlertYesNo: 6 yes, 7 no, 2 left without an answer. iAlignment 0 left, 1 right, 2 centre;
    // iFontSize 0 means 14.
    virtual int yesNo(const QString& sMessage, int iAlignment = 0, int iFontSize = 0,
                      Verdict verdict = Verdict::None) = 0;
    // Form_KeyInput: prompt in lbl_Desc; masked shows "*" for every character typed.
    virtual KeyInputResult keyInput(const QString& prompt, bool masked) = 0;
    // Form_WeightRedo: what to do with a sample that already has a weight: "APPEND", "REWEIGH",
    // or "" when the choice is cancelled or left. sSample names the sample and its stored weight.
    virtual QString weightRedo(const QString& sSample) = 0;
    // Form_TBN_Instrument: the TBN titrator chosen, "TI002" or "TI003", or "" when cancelled.
    virtual QString tbnInstrument() = 0;
    // Form_Search: the rack to work on next, chosen by the operator or stepped to.
    virtual SearchResult search(const SearchRequest& request) = 0;
    // The program ends with nobody at the screen (on a signal): from now on a message goes to
    // the standard error and a question, a keyboard or a choice is left without an answer.
    virtual void leaveScreen() = 0;
};

} // namespace ws::core
