#pragma once

#include <QDialog>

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
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onCloseClicked();

    QPushButton* m_closeButton = nullptr;
};

} // namespace corvane
