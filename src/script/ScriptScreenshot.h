#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;

namespace ws::script {

// What the operator sees: the visible windows drawn in their places, in the order they lie on
// the screen. Drawn by the program itself rather than grabbed from the screen, so the picture is
// complete on any platform (offscreen included) and right after a window has opened. The order of
// the windows is learnt from their showing and activation from the moment this object exists.
class ScriptScreenshot : public QObject {
public:
    explicit ScriptScreenshot(QObject* parent = nullptr);

    // area: the part of the desktop to show (the station's window when it runs in one); an empty
    // area stands for the primary screen.
    QImage take(const QRect& area = QRect()) const;
    // Writes the picture as a PNG; the file appears complete or not at all.
    bool save(const QString& path, const QRect& area, QString* error) const;

    // The visible top-level windows, the lowest first: forms, then windows owned by a form (the wait
    // for a stable weight), then modal dialogs with the active one on top; within each of these the
    // window shown or activated last lies highest.
    QList<QWidget*> visibleWindows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QWidget>> raised; // windows in the order they came to the top, the last highest
};

} // namespace ws::script
