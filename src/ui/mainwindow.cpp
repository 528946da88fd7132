#include "ui/mainwindow.h"

#include "generator/publishingnote.h"
#include "textutil/pluginprefix.h"
#include "textutil/textfile.h"
#include "ui/applicationname.h"
#include "ui/clickablelabel.h"
#include "ui/fixedwindow.h"
#include "ui/generationprogress.h"
#include "ui/instructionswindow.h"
#include "ui/windowfonts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace corvane {

namespace {

using Icon = DesktopServices::Icon;

const QColor kLinkBlue(0, 0, 255);
const QColor kDarkGrey(64, 64, 64);
const QColor kGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);

constexpr QSize kClientSize(509, 582);
constexpr int kBannerHeight = 64;
constexpr int kShortBoxWidth = 72;

const QString kInitialUrl = QStringLiteral("http://www.");

void setTextColour(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Headings and the image note form one label array; the member's index is in
// its object name, as in "Label1_2".
QLabel* makeLabel1Member(int index, const QString& text, bool bold, QWidget* parent)
{
    QLabel* label = makeLabel(u"Label1_" + QString::number(index), text, parent);
    label->setFont(WindowFonts::installed().control(kControlPointSize, bold));
    return label;
}

ClickableLabel* makeLink(const QString& name, const QString& text, bool bold, QWidget* parent)
{
    auto* link = new ClickableLabel(text, parent);
    link->setObjectName(name);
    link->setAccessibleName(text);
    link->setFont(WindowFonts::installed().control(kControlPointSize, bold, true));
    setTextColour(*link, kLinkBlue);
    return link;
}

QLineEdit* makeBox(const QString& name, const QString& accessibleName, const QString& text,
                   const QString& toolTip, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setToolTip(toolTip);
    return box;
}

QPushButton* makeTallButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    button->setMinimumHeight(button->sizeHint().height() * 7 / 4);
    return button;
}

// The description box shows two lines of text at a time, in whatever font the
// system gives it.
int twoLinesHigh(const QPlainTextEdit& box)
{
    const int lines = 2 * box.fontMetrics().lineSpacing();
    const int margins = 2 * (box.frameWidth() + qRound(box.document()->documentMargin()));
    return lines + margins;
}

// The description box keeps paragraph and line separators of its own; the
// plugin's files take every line break as CR LF.
QString textWithCrLf(const QPlainTextEdit& box)
{
    QString text = box.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

QString creationFailure(const QString& folder, const QString& pluginFolder)
{
    const QFileInfo parent(pluginFolder);
    QString cause;
    if (!parent.isDir())
        cause = u"the folder \"" + DisplayPath(pluginFolder) + u"\" does not exist";
    else if (QFileInfo::exists(folder))
        cause = QStringLiteral("a file of that name is in the way");
    else if (!parent.isWritable())
        cause = u"the folder \"" + DisplayPath(pluginFolder) + u"\" is not writable";
    else
        cause = QStringLiteral("the system refused to create it");
    return u"Cannot create the images folder \"" + DisplayPath(folder) + u"\": " + cause + u'.';
}

} // namespace

MainWindow::MainWindow(AppFolders folders, DesktopServices& desktop, RandomSource& random,
                       ProcessRunner& runner, QWidget* parent)
    : QWidget(parent), m_folders(std::move(folders)), m_desktop(desktop), m_random(random),
      m_runner(runner)
{
    setObjectName(QStringLiteral("Form2"));
    setFont(WindowFonts::installed().control(kControlPointSize));
    buildControls();
    arrangeFocusOrder();
    MakeFixedCentredWindow(*this, kClientSize);
    Form_Load();
    txtPlugin_Name->setFocus();
}

MainWindow::~MainWindow()
{
    // The run reads the request and folders it was given; let it end before
    // the services it uses go away; an archiver still at work is stopped.
    if (m_stop)
        m_stop->request();
    m_generation.waitForFinished();
}

void MainWindow::buildControls()
{
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(buildBanner());

    // The four steps share the spare height, which keeps the Generate button
    // at the bottom of the window.
    auto* steps = new QVBoxLayout;
    steps->setContentsMargins(12, 8, 12, 10);
    steps->setSpacing(5);
    window->addLayout(steps);
    steps->addLayout(buildDetailsStep());
    steps->addStretch();
    addImagesStep(*steps);
    steps->addStretch();
    addBrandingStep(*steps);
    steps->addStretch();
    addGenerateStep(*steps);

    buildHolderFrame();
    m_progress = new GenerationProgress(this);
    connect(m_progress, &GenerationProgress::canceled, this, [this] {
        if (m_stop)
            m_stop->request();
    });
}

QWidget* MainWindow::buildBanner()
{
    auto* picture1 = new QWidget(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setFixedHeight(kBannerHeight);
    picture1->setAutoFillBackground(true);
    QPalette bannerPalette = picture1->palette();
    bannerPalette.setColor(QPalette::Window, kDarkGrey);
    picture1->setPalette(bannerPalette);
    QLabel* label17 = makeLabel(QStringLiteral("Label17"),
                                QStringLiteral("Made by the Corvane project"), picture1);
    label17->setFont(WindowFonts::installed().banner(9));
    setTextColour(*label17, kGrey);
    QLabel* label14 = makeLabel(QStringLiteral("Label14"), QStringLiteral("Corvane"), picture1);
    label14->setFont(WindowFonts::installed().banner(14.25, true));
    setTextColour(*label14, kWhite);
    QLabel* label15 = makeLabel(QStringLiteral("Label15"),
                                QStringLiteral("Create Your Own WP Plugins In Minutes."), picture1);
    label15->setFont(WindowFonts::installed().banner(11.25));
    setTextColour(*label15, kWhite);
    auto* banner = new QVBoxLayout(picture1);
    banner->setContentsMargins(10, 2, 10, 6);
    banner->setSpacing(0);
    banner->addWidget(label17, 0, Qt::AlignRight);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(14);
    titleRow->addWidget(label14, 0, Qt::AlignBottom);
    titleRow->addWidget(label15, 0, Qt::AlignBottom);
    titleRow->addStretch();
    banner->addStretch();
    banner->addLayout(titleRow);
    return picture1;
}

QGridLayout* MainWindow::buildDetailsStep()
{
    auto* details = new QGridLayout;
    details->setHorizontalSpacing(6);
    details->setVerticalSpacing(5);
    details->addWidget(makeLabel1Member(0, QStringLiteral("Step 1: Enter Plugin Info"), true, this),
                       0, 0, 1, 3);
    ClickableLabel* label16 =
        makeLink(QStringLiteral("Label16"), QStringLiteral("Quick Overview"), true, this);
    connect(label16, &ClickableLabel::clicked, this, &MainWindow::Label16_Click);
    details->addWidget(label16, 0, 3, Qt::AlignRight);

    txtPlugin_Name = makeBox(QStringLiteral("txtPlugin_Name"), QStringLiteral("Plugin Name"), {},
                             QStringLiteral("Enter the name of the plugin."), this);
    txtPlugin_Version = makeBox(QStringLiteral("txtPlugin_Version"),
                                QStringLiteral("Version Number"), QStringLiteral("1.0"), {}, this);
    txtPlugin_Uri = makeBox(QStringLiteral("txtPlugin_Uri"), QStringLiteral("Plugin URI"),
                            kInitialUrl, QStringLiteral("Enter the url of the plugin."), this);
    txtPlugin_License = makeBox(QStringLiteral("txtPlugin_License"), QStringLiteral("License"),
                                QStringLiteral("GPL"),
                                QStringLiteral("Enter the license type that you will use (GPL "
                                               "etc). For more details, google \"WordPress "
                                               "Licenses\"."),
                                this);
    txtPlugin_Author = makeBox(QStringLiteral("txtPlugin_Author"), QStringLiteral("Author"), {},
                               QStringLiteral("Enter your name or brand here."), this);
    txtPlugin_AuthorUrl = makeBox(QStringLiteral("txtPlugin_AuthorUrl"),
                                  QStringLiteral("Author Url"), kInitialUrl, {}, this);
    txtPlugin_Version->setFixedWidth(kShortBoxWidth);
    txtPlugin_License->setFixedWidth(kShortBoxWidth);

    txtPlugin_Description = new QPlainTextEdit(this);
    txtPlugin_Description->setObjectName(QStringLiteral("txtPlugin_Description"));
    txtPlugin_Description->setAccessibleName(QStringLiteral("Description"));
    txtPlugin_Description->setToolTip(
        QStringLiteral("Enter a quick description of what the plugin does."));
    txtPlugin_Description->setTabChangesFocus(true);
    txtPlugin_Description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtPlugin_Description->setFixedHeight(twoLinesHigh(*txtPlugin_Description));

    details->addWidget(makeLabel(QStringLiteral("Label2"), QStringLiteral("Plugin Name"), this), 1,
                       0);
    details->addWidget(txtPlugin_Name, 1, 1);
    details->addWidget(makeLabel(QStringLiteral("Label6"), QStringLiteral("Version Number:"), this),
                       1, 2);
    details->addWidget(txtPlugin_Version, 1, 3, Qt::AlignLeft);
    details->addWidget(makeLabel(QStringLiteral("Label4"), QStringLiteral("Plugin URI:"), this), 2,
                       0);
    details->addWidget(txtPlugin_Uri, 2, 1);
    details->addWidget(makeLabel(QStringLiteral("Label9"), QStringLiteral("License:"), this), 2, 2);
    details->addWidget(txtPlugin_License, 2, 3, Qt::AlignLeft);
    details->addWidget(makeLabel(QStringLiteral("Label5"), QStringLiteral("Description:"), this), 3,
                       0, Qt::AlignTop);
    details->addWidget(txtPlugin_Description, 3, 1, 1, 3);
    details->addWidget(makeLabel(QStringLiteral("Label7"), QStringLiteral("Author:"), this), 4, 0);
    details->addWidget(txtPlugin_Author, 4, 1);
    details->addWidget(makeLabel(QStringLiteral("Label8"), QStringLiteral("Author Url:"), this), 4,
                       2);
    details->addWidget(txtPlugin_AuthorUrl, 4, 3);
    details->setColumnStretch(1, 3);
    details->setColumnStretch(3, 2);
    return details;
}

void MainWindow::addImagesStep(QVBoxLayout& steps)
{
    auto* imagesHeading = new QHBoxLayout;
    imagesHeading->addWidget(makeLabel1Member(
        2, QStringLiteral("Step 2 (Functionality): Include Images Inside  Your Plugin"), true,
        this));
    imagesHeading->addStretch();
    ClickableLabel* label3 =
        makeLink(QStringLiteral("Label3"), QStringLiteral("Help"), false, this);
    connect(label3, &ClickableLabel::clicked, this, &MainWindow::Label3_Click);
    imagesHeading->addWidget(label3);
    steps.addLayout(imagesHeading);
    cmdOpenImagesFolder = makeTallButton(
        QStringLiteral("cmdOpenImagesFolder"),
        QStringLiteral("Add Images  (Click To Open The Images Folder For This Plugin)"), this);
    connect(cmdOpenImagesFolder, &QPushButton::clicked, this,
            &MainWindow::cmdOpenImagesFolder_Click);
    steps.addWidget(cmdOpenImagesFolder);
    QLabel* imageNote = makeLabel1Member(
        5,
        QStringLiteral("Your users will be able to add these images to their WordPress Pages / "
                       "Posts through an icon that will appear under the TinyMCE content editor "
                       "(WordPress Admin Area)."),
        false, this);
    imageNote->setWordWrap(true);
    setTextColour(*imageNote, kDarkGrey);
    steps.addWidget(imageNote);
}

void MainWindow::addBrandingStep(QVBoxLayout& steps)
{
    steps.addWidget(makeLabel1Member(
        4, QStringLiteral("Step 3: Add Your Brand To the WordPress Admin Area (Optional)"), true,
        this));
    frBranding = new QGroupBox(QStringLiteral("Branding  "), this);
    frBranding->setObjectName(QStringLiteral("frBranding"));
    chkAddBranding = new QCheckBox(QStringLiteral("Enable Branding ."), frBranding);
    chkAddBranding->setObjectName(QStringLiteral("chkAddBranding"));
    chkAddBranding->setAccessibleName(QStringLiteral("Enable Branding"));
    ClickableLabel* label13 =
        makeLink(QStringLiteral("Label13"), QStringLiteral("Suggestions"), false, frBranding);
    connect(label13, &ClickableLabel::clicked, this, &MainWindow::Label13_Click);
    txtBanner_url = makeBox(QStringLiteral("txtBanner_url"), QStringLiteral("Banner Url"),
                            kInitialUrl, {}, frBranding);
    txtBanner_linkto = makeBox(QStringLiteral("txtBanner_linkto"), QStringLiteral("Link To"),
                               kInitialUrl, {}, frBranding);
    // Connected after the initial texts, so the box starts unticked.
    connect(txtBanner_url, &QLineEdit::textChanged, this, &MainWindow::txtBanner_url_Change);
    connect(txtBanner_linkto, &QLineEdit::textChanged, this, &MainWindow::txtBanner_linkto_Change);
    auto* branding = new QGridLayout(frBranding);
    branding->setHorizontalSpacing(6);
    branding->setVerticalSpacing(5);
    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(16);
    switchRow->addWidget(chkAddBranding);
    switchRow->addWidget(label13);
    switchRow->addStretch();
    branding->addLayout(switchRow, 0, 0, 1, 2);
    branding->addWidget(
        makeLabel(QStringLiteral("Label10"), QStringLiteral("Banner Url:"), frBranding), 1, 0);
    branding->addWidget(txtBanner_url, 1, 1);
    branding->addWidget(
        makeLabel(QStringLiteral("Label12"), QStringLiteral("Link To:"), frBranding), 2, 0);
    branding->addWidget(txtBanner_linkto, 2, 1);
    branding->setColumnStretch(1, 1);
    steps.addWidget(frBranding);
}

void MainWindow::addGenerateStep(QVBoxLayout& steps)
{
    steps.addWidget(makeLabel1Member(1, QStringLiteral("Step 4: Generate Plugin"), true, this));
    vbtnGenerate =
        makeTallButton(QStringLiteral("vbtnGenerate"), QStringLiteral("Generate Plugin"), this);
    connect(vbtnGenerate, &QPushButton::clicked, this, &MainWindow::vbtnGenerate_Click);
    steps.addWidget(vbtnGenerate);
}

// The holder frame lies beyond the right edge: never seen, and reached only
// through the focus order.
void MainWindow::buildHolderFrame()
{
    auto* frame1 = new QWidget(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    cmdPluginPrefix = new QPushButton(QStringLiteral("Plugin Prefix"), frame1);
    cmdPluginPrefix->setObjectName(QStringLiteral("cmdPluginPrefix"));
    cmdPluginPrefix->setAccessibleName(cmdPluginPrefix->text());
    cmdPluginPrefix->setAutoDefault(false);
    connect(cmdPluginPrefix, &QPushButton::clicked, this, &MainWindow::cmdPluginPrefix_Click);
    const QSize holderSize = cmdPluginPrefix->sizeHint();
    frame1->setGeometry(QRect(QPoint(kClientSize.width() + holderSize.width(), 0), holderSize));
    cmdPluginPrefix->setGeometry(QRect(QPoint(), holderSize));
}

void MainWindow::arrangeFocusOrder()
{
    QWidget* const order[] = {txtPlugin_Name,      txtPlugin_Version,     txtPlugin_Uri,
                              txtPlugin_License,   txtPlugin_Description, txtPlugin_Author,
                              txtPlugin_AuthorUrl, cmdOpenImagesFolder,   vbtnGenerate,
                              cmdPluginPrefix,     txtBanner_url,         txtBanner_linkto,
                              chkAddBranding};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

PluginRequest MainWindow::request() const
{
    PluginRequest request;
    request.name = txtPlugin_Name->text();
    request.uri = txtPlugin_Uri->text();
    request.description = textWithCrLf(*txtPlugin_Description);
    request.version = txtPlugin_Version->text();
    request.author = txtPlugin_Author->text();
    request.authorUrl = txtPlugin_AuthorUrl->text();
    request.license = txtPlugin_License->text();
    request.prefix = m_prefix;
    request.addBranding = chkAddBranding->isChecked();
    request.bannerUrl = txtBanner_url->text();
    request.bannerLinkTo = txtBanner_linkto->text();
    return request;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A run still writes into the work folder; the window stays until it ends.
    if (m_generation.isRunning()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::Form_Load()
{
    frBranding->setEnabled(true);
    setWindowTitle(ApplicationName());
    m_prefix = NewPluginPrefix(m_random, m_folders.pluginFolder());
}

void MainWindow::cmdOpenImagesFolder_Click()
{
    const QString folder = m_folders.workFolder(m_prefix);
    // Only the last level is made: a missing plugin folder means a broken
    // installation, which a message reports better than a silent repair.
    if (!PathExists(folder, true) && !QDir().mkdir(folder)) {
        reportFailure(creationFailure(folder, m_folders.pluginFolder()));
        return;
    }
    if (!m_desktop.openFolder(folder)) {
        reportFailure(u"Cannot open the images folder \"" + DisplayPath(folder) +
                      u"\" in the system file browser.");
    }
}

void MainWindow::Label13_Click()
{
    m_desktop.showMessage(
        QStringLiteral("Tip"),
        QStringLiteral("Is recommended to use this feature if you are developing for clients and "
                       "want to brand yourself. Otherwise (general public), it is recommended to "
                       "use a small banner to not be so intrusive. You can link the banner to any "
                       "url (your own site, affiliate url etc)."),
        Icon::Information);
}

void MainWindow::Label16_Click()
{
    m_desktop.showMessage(
        QStringLiteral("Quick Overview"),
        QStringLiteral(
            "The Software Helps You to Easily Create Functional WordPress Plugins that you can "
            "sell, use as a Bonus for other products as lead magnets etc. These plugins include "
            "images of your choice that your users can easily insert inside their WordPress Pages "
            "(or Posts) through their WordPress Panel. People usually need lots of graphics for "
            "their projects (bullets, badges, dividers, buy now buttons, royalty free images etc), "
            "so the opportunities are endless."),
        Icon::Information);
}

void MainWindow::Label3_Click()
{
    InstructionsWindow instructions(this);
    instructions.exec();
}

void MainWindow::txtBanner_url_Change()
{
    chkAddBranding->setChecked(true);
}

void MainWindow::txtBanner_linkto_Change()
{
    chkAddBranding->setChecked(true);
}

void MainWindow::vbtnGenerate_Click()
{
    const PluginRequest request = this->request();
    if (!IsComplete(request)) {
        m_desktop.showMessage(QStringLiteral("Plugin"), QString::fromUtf16(kIncompleteMessage),
                              Icon::Information);
        return;
    }

    auto* watcher = new QFutureWatcher<GenerationOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_progress->finish();
        finishGeneration(watcher->result());
    });
    m_stop = std::make_shared<StopRequest>();
    m_generation =
        QtConcurrent::run([request, folders = m_folders, runner = &m_runner, stop = m_stop] {
            return GeneratePlugin(request, folders, *runner, *stop);
        });
    watcher->setFuture(m_generation);
    m_progress->start();
}

QString MainWindow::successText(const GenerationOutcome& outcome)
{
    QStringList parts{QStringLiteral("Ready! The plugin has been created.")};
    for (const QString& note : {NoGroupsNote(outcome.groupCount), LeftOutNote(outcome.leftOut)}) {
        if (!note.isEmpty())
            parts.append(note);
    }
    return parts.join(QStringLiteral("\n\n"));
}

void MainWindow::finishGeneration(const GenerationOutcome& outcome)
{
    switch (outcome.status) {
    case GenerationOutcome::Status::Refused:
        m_desktop.showMessage(QStringLiteral("Plugin"), outcome.message, Icon::Information);
        return;
    case GenerationOutcome::Status::Failed:
        reportFailure(outcome.message);
        return;
    case GenerationOutcome::Status::Stopped:
        // The user asked for it: the window is back as it was, with nothing to say.
        return;
    case GenerationOutcome::Status::Done:
        break;
    }
    m_desktop.showMessage(QStringLiteral("Plugin Created"), successText(outcome),
                          Icon::Information);
    const QString output = m_folders.outputFolder();
    if (!m_desktop.openFolder(output)) {
        reportFailure(u"The plugin is in \"" + DisplayPath(output) +
                      u"\", but the system file browser could not open that folder.");
    }
    m_desktop.quit();
}

void MainWindow::cmdPluginPrefix_Click()
{
    m_prefix = NewPluginPrefix(m_random, m_folders.pluginFolder());
    m_desktop.showMessage(ApplicationName(), m_prefix, Icon::None);
}

void MainWindow::reportFailure(const QString& message)
{
    m_desktop.showMessage(ApplicationName(), message, Icon::Warning);
}

} // namespace corvane
