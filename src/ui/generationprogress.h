#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane {

// A busy indicator shown over the main window while a plugin is generated.
// Cancel, Esc and the title bar's close box ask the run to stop; only the
// run's end closes it. It blocks no other window: the main window takes no
// input of its own while the run goes on, and its close box can still ask
// whether to stop.
class GenerationProgress final : public QDialog
{
    Q_OBJECT

public:
    explicit GenerationProgress(QWidget* parent);

    // Shows the indicator for a new run, with Cancel ready; working says what
    // the run does.
    void start(const QString& working);
    void finish();
    // What Cancel does: says that the run stops, and asks it to, once.
    void cancel();

signals:
    void canceled();

public slots:
    void reject() override;

private:
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace corvane
