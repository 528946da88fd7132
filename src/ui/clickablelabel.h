#pragma once

#include <QLabel>

namespace corvane {

// A label that acts as a link: drawn as its text alone, it opens on a click,
// takes the focus by Tab, shows that focus, opens on Enter or Space, and is
// a link with its text to assistive technology.
class ClickableLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

    // What a click, a key or an assistive tool's press does.
    void activate();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvane
