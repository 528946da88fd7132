/*
 * Turns a QLabel into a link for mouse, keyboard and assistive technology. All three ways in end
 * in activate(), which emits clicked(), so a receiver need not know which was used. The first
 * label made installs a factory through which Qt obtains a LinkAccessible for each such label.
 */
#include "ui/clickablelabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace corvane {

namespace {

class LinkAccessible final : public QAccessibleWidget
{
public:
    explicit LinkAccessible(ClickableLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        // A name set on the widget goes before the label's text.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return link()->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // Any action other than the press is ignored.
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            link()->activate();
    }

private:
    ClickableLabel* link() const { return static_cast<ClickableLabel*>(widget()); }
};

QAccessibleInterface* makeLinkAccessible(const QString& /*className*/, QObject* object)
{
    // For other objects the null result leaves the choice to Qt's other factories.
    if (auto* link = qobject_cast<ClickableLabel*>(object))
        return new LinkAccessible(link);
    return nullptr;
}

} // namespace

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // A static local runs its initializer once, so later labels do not install the factory again.
    [[maybe_unused]] static const bool factoryInstalled = [] {
        QAccessible::installFactory(makeLinkAccessible);
        return true;
    }();
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the link; a click opens it without moving the focus.
    setFocusPolicy(Qt::TabFocus);
}

void ClickableLabel::activate()
{
    emit clicked();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that slides off the label before release is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
    // The label is still used after activate(), so a directly connected slot that disposes of it
    // should call deleteLater().
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // An accepted key does not go on to the parent, where Enter could press a dialog's default
        // button.
        event->accept();
        activate();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void ClickableLabel::paintEvent(QPaintEvent* event)
{
    // The base class paints first and ends its own painter; only then can another open on the
    // widget and draw the frame over the text.
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

} // namespace corvane
