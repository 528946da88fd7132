#include "ui/generationprogress.h"

#include "base/applicationname.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

GenerationProgress::GenerationProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("generationProgress"));
    setWindowTitle(ApplicationName());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // A modal window would keep the main window's close box from asking
    // anything: the window system's close requests never reach a blocked window.
    setWindowModality(Qt::NonModal);

    // A text as long as any run's, so that the indicator is sized for it.
    m_label = new QLabel(QStringLiteral("Generating the plugin…"), this);
    m_bar = new QProgressBar(this);
    // The run reports no steps, so the bar only shows that it is working.
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &GenerationProgress::cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    setFixedSize(280, sizeHint().height());
}

void GenerationProgress::start(const QString& working)
{
    m_label->setText(working);
    m_bar->setAccessibleName(working);
    m_cancel->setEnabled(true);
    show();
}

void GenerationProgress::finish()
{
    QDialog::accept();
}

void GenerationProgress::reject()
{
    // Esc and the title bar's close box end here; the indicator stays until
    // the run has stopped.
    cancel();
}

void GenerationProgress::cancel()
{
    if (!m_cancel->isEnabled())
        return;
    // The archiver takes a moment to end; the indicator stays until it has.
    m_cancel->setEnabled(false);
    m_label->setText(QStringLiteral("Stopping…"));
    emit canceled();
}

} // namespace corvane
