#pragma once

#include <QLabel>

namespace corvane {

// A label that acts on a click, drawn as a link: the window's information links
// take no keyboard focus, so they are plain labels rather than buttons.
class ClickableLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace corvane
