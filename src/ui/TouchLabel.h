#pragma once

#include <QLabel>

namespace ws::ui {

// A label that works as a touch button: it reports a click when the press is released over it,
// and lights up while pressed so the operator sees the touch was taken.
class TouchLabel : public QLabel {
    Q_OBJECT
public:
    explicit TouchLabel(const QString& name, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed = false;
};

} // namespace ws::ui
