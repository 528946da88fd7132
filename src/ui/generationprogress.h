#pragma once

#include <QDialog>

namespace corvane {

// A busy indicator shown over the main window while a plugin is generated.
// It keeps the window from taking input and cannot be dismissed by the user:
// the run cannot be stopped halfway, so only its end closes the indicator.
class GenerationProgress final : public QDialog
{
    Q_OBJECT

public:
    explicit GenerationProgress(QWidget* parent);

    void finish();

public slots:
    void reject() override;
};

} // namespace corvane
