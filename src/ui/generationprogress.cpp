#include "ui/generationprogress.h"

#include "base/applicationname.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

const QString kWorking = QStringLiteral("Generating the plugin…");

} // namespace

GenerationProgress::GenerationProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("generationProgress"));
    setWindowTitle(ApplicationName());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // A modal window would keep the main window's close box from asking
    // anything: the window system's close requests never reach a blocked window.
    setWindowModality(Qt::NonModal);

    m_label = new QLabel(kWorking, this);
    auto* bar = new QProgressBar(this);
    // The run reports no steps, so the bar only shows that it is working.
    bar->setRange(0, 0);
    bar->setAccessibleName(m_label->text());
    bar->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &GenerationProgress::cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(bar);
    layout->addWidget(buttons);
    setFixedSize(280, sizeHint().height());
}

void GenerationProgress::start()
{
    m_label->setText(kWorking);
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
