#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace ws::ui {

// One key of the on-screen keyboard: the character or command word it carries and its place on
// the keypad in layout units (1440 to the inch).
struct KeyPadKey {
    QString word;
    QRect units;
};

// The keyboard's 53 keys in five rows, left to right, indexed as the key array lbl_Key. Keys are
// 855 units square unless a row gives them more width; every row is centred on the widest.
class KeyPadLayout {
public:
    static constexpr int KeyHeight = 855;
    static constexpr int UnitsPerInch = 1440;

    static const QList<KeyPadKey>& keys();
    static QSize size();
    // -1 when no key carries the word.
    static int indexOf(const QString& word);
    // A key's place in pixels. Neighbouring keys share their edges exactly at any scale.
    static QRect keyRect(int index, double pixelsPerUnit);
    static QSize pixelSize(double pixelsPerUnit);
};

} // namespace ws::ui
