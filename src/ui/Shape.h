#pragma once

#include <QColor>
#include <QWidget>

namespace ws::ui {

// A filled, bordered rectangle (a rack cell, a panel). Transparent shapes draw their border only.
// Touching it reports a click, so that a whole rack cell answers a touch.
class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(const QString& name, QWidget* parent = nullptr);

    QColor fillColor() const { return fill; }
    void setFillColor(const QColor& colour);
    QColor borderColor() const { return border; }
    void setBorderColor(const QColor& colour);
    int borderWidth() const { return width; }
    void setBorderWidth(int pixels);
    bool isOpaque() const { return opaque; }
    void setOpaque(bool value);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor fill = Qt::black;
    QColor border = Qt::black;
    int width = 2;
    bool opaque = true;
};

} // namespace ws::ui
