#include "ui/generationprogress.h"

#include "ui/applicationname.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace corvane {

GenerationProgress::GenerationProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("generationProgress"));
    setWindowTitle(ApplicationName());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal);

    auto* label = new QLabel(QStringLiteral("Generating the plugin…"), this);
    auto* bar = new QProgressBar(this);
    // The run reports no steps, so the bar only shows that it is working.
    bar->setRange(0, 0);
    bar->setAccessibleName(label->text());
    bar->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(bar);
    setFixedSize(280, sizeHint().height());
}

void GenerationProgress::finish()
{
    QDialog::accept();
}

void GenerationProgress::reject()
{
    // Esc and the title bar's close box end in reject(); neither may hide the
    // indicator while the run goes on.
}

} // namespace corvane
