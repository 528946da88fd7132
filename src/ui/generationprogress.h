#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace corvane {

// A busy indicator shown over the main window while a plugin is generated.
// It keeps the window from taking input; its Cancel button asks the run to
// stop, and only the run's end closes it.
class GenerationProgress final : public QDialog
{
    Q_OBJECT

public:
    explicit GenerationProgress(QWidget* parent);

    // Shows the indicator for a new run, with Cancel ready.
    void start();
    void finish();

signals:
    void canceled();

public slots:
    void reject() override;

private:
    void cancel();

    QLabel* m_label = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace corvane
