#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

namespace corvane {

// The help window that tells how to fill the images folder: one sub-folder per
// image group. It holds fixed texts only and keeps nothing between showings.
class InstructionsWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit InstructionsWindow(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void onCloseClicked();
    void applyRuleColour();

    QPushButton* m_closeButton = nullptr;
    QList<QLabel*> m_rules;
};

} // namespace corvane
