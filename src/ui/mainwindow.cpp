/*
 * Runs the main window, from typed details and an images folder to a finished plugin ZIP. A prefix
 * names the plugin's work folder; setting it also refreshes the shown prefix and the list of what
 * would be published. Opening, copying and generating each hand copies of their input to one
 * background run, which gives back a function that reports the result in the window. That function
 * also learns whether the window is to close. A file system watcher and a short timer keep the
 * list current between runs, and messages and choosers go through the desktop services.
 */
#include "ui/mainwindow.h"

#include "archive/archivepath.h"
#include "archive/uploadlimit.h"
#include "base/applicationname.h"
#include "generator/addresshint.h"
#include "generator/earlierplugin.h"
#include "generator/publishedimages.h"
#include "generator/publishingnote.h"
#include "textutil/textfile.h"
#include "ui/backgroundrun.h"
#include "ui/clickablelabel.h"
#include "ui/fixedwindow.h"
#include "ui/instructionswindow.h"
#include "ui/publishingpreview.h"
#include "ui/readablecolour.h"
#include "ui/windowfonts.h"
#include "workspace/groupcopy.h"
#include "workspace/pluginprefix.h"
#include "workspace/workfolderlock.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace corvane {

namespace {

using Icon = DesktopServices::Icon;

const QColor kLinkBlue(0, 0, 255);
const QColor kDarkGrey(64, 64, 64);
const QColor kGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);

// The size of the client area, used twice: to fix the window's size, and to place the holder frame
// beyond its right edge. Since both read this constant, a wider window pushes the frame out with
// it.
constexpr QSize kClientSize(509, 582);
constexpr int kBannerHeight = 64;
constexpr int kShortBoxWidth = 72;

// Labels draw their text in the WindowText role. Only that role is replaced in a copy of the
// widget's palette, so the rest still follows the theme; the replaced one no longer does, which is
// why applyTextColours() has to set it again after a palette change.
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
QLabel* makeStepText(int index, const QString& text, bool bold, QWidget* parent)
{
    QLabel* label = makeLabel(u"Label1_" + QString::number(index), text, parent);
    label->setFont(WindowFonts::installed().control(kControlPointSize, bold));
    return label;
}

// The link gets no colour here. applyTextColours() gives it one once all the links exist, so a new
// link must be added to the list there too.
ClickableLabel* makeLink(const QString& name, const QString& text, bool bold, QWidget* parent)
{
    auto* link = new ClickableLabel(text, parent);
    link->setObjectName(name);
    link->setAccessibleName(text);
    link->setFont(WindowFonts::installed().control(kControlPointSize, bold, true));
    return link;
}

// The visible caption beside a box is a separate label that is not tied to it as a buddy, so the
// accessible name is what tells a screen reader which box has the focus.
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
    // Multiplied before it is divided, because 7 / 4 alone is 1 in integers. A hint of 24 pixels
    // gives 168 / 4 = 42, and one of 23 gives 161 / 4 = 40, rounded down.
    button->setMinimumHeight(button->sizeHint().height() * 7 / 4);
    return button;
}

// The description box shows two lines of text at a time, in whatever font the
// system gives it.
int twoLinesHigh(const QPlainTextEdit& box)
{
    // With a line spacing of 15, a frame of 1 and a document margin of 4, this gives 30 for the
    // text and 2 * (1 + 4) = 10 around it, so 40 pixels. The frame and margin count twice, for top
    // and bottom.
    const int lines = 2 * box.fontMetrics().lineSpacing();
    const int margins = 2 * (box.frameWidth() + qRound(box.document()->documentMargin()));
    return lines + margins;
}

// The description box keeps paragraph and line separators of its own; the
// plugin's files take every line break as CR LF.
QString textWithCrLf(const QPlainTextEdit& box)
{
    // The raw text still holds U+2029 between paragraphs and U+2028 for line breaks inside one,
    // where toPlainText() would have made both a bare line feed. Each becomes one CR LF, so two
    // paragraphs "a" and "b" come out as a, CR, LF, b.
    QString text = box.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

// Called after mkdir has failed, and finds the likely cause by looking at the disk again. The
// order matters: a missing parent is also not writable, so it has to be ruled out first for the
// message to name the real obstacle. The last branch is what remains when none of the checks
// explains the failure.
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

// Where the finished plugin is and how large, with the advice the CLI gives
// when WordPress may refuse to take it.
QStringList archiveReportLines(const QString& archivePath)
{
    // The size is read from the finished file. The traditional format counts in steps of 1024 but
    // writes KB and MB, so 3145728 bytes are shown as 3 MB with two decimals in the user's number
    // format. A file exactly at the limit gets no advice, since the comparison is strict.
    const qint64 size = QFileInfo(archivePath).size();
    const QString shownPath = DisplayPath(archivePath);
    QStringList lines{u"The plugin's ZIP file (" +
                      QLocale().formattedDataSize(size, 2, QLocale::DataSizeTraditionalFormat) +
                      u"):\n" + shownPath};
    if (size > kCommonUploadLimit)
        lines += LargeArchiveAdvice(shownPath);
    return lines;
}

} // namespace

// The order in the body matters. The font comes first because some controls are measured with it
// while they are built; colours and focus order need the finished controls; and initialise()
// writes to the prefix box and starts a listing, which needs the watcher and labels. The services
// are passed by reference and must outlive the window: main() declares them before it, so they are
// destroyed after it.
MainWindow::MainWindow(AppFolders folders, DesktopServices& desktop, RandomSource& random,
                       ProcessRunner& runner, QWidget* parent)
    : QWidget(parent), m_folders(std::move(folders)), m_desktop(desktop), m_random(random),
      m_runner(runner)
{
    // Its icon is the application's (SetApplicationIconOnceDrawn).
    setObjectName(QStringLiteral("Form2"));
    setFont(WindowFonts::installed().control(kControlPointSize));
    // A local object, so it lasts until the constructor returns and still covers the polishing in
    // the last line.
    const DefaultFontWhileBuilding controlFont(font());
    buildControls();
    applyTextColours();
    arrangeFocusOrder();
    MakeFixedCentredWindow(*this, kClientSize);
    initialise();
    m_pluginNameEdit->setFocus();
    // Polished now rather than when shown, while the default font is the
    // window's.
    ensurePolished();
}

MainWindow::~MainWindow()
{
    // The run reads the request and folders it was given; let it end before
    // the services it uses go away; an archiver still at work is stopped.
    m_run->stopAndWait();
}

void MainWindow::buildControls()
{
    // The steps go in from top to bottom. Nothing in them uses the run, the watcher or the timer
    // while being built, so those can be made afterwards; the slots that need them are first
    // reached once this method is done.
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
    m_run = new BackgroundRun(*this);

    // The list of what would be published follows the work folder as the
    // user fills it, in the file browser or here.
    setAcceptDrops(true);
    m_watcher = new QFileSystemWatcher(this);
    m_publishingTimer = new QTimer(this);
    m_publishingTimer->setSingleShot(true);
    // Starting a running single-shot timer begins its wait again, so a burst of changes leads to
    // one listing. Changes at 0, 50 and 120 ms are listed once, at about 320 ms, rather than three
    // times while files are still arriving.
    m_publishingTimer->setInterval(200);
    connect(m_publishingTimer, &QTimer::timeout, this, &MainWindow::listPublishing);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &MainWindow::refreshPublishing);
}

QWidget* MainWindow::buildBanner()
{
    auto* banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("Picture1"));
    banner->setFixedHeight(kBannerHeight);
    banner->setAutoFillBackground(true);
    // The banner's background does not follow the theme, so its three labels get fixed colours
    // here and are left out of applyTextColours(). Adding them there would match them to the
    // window's background instead of this one.
    QPalette bannerPalette = banner->palette();
    bannerPalette.setColor(QPalette::Window, kDarkGrey);
    banner->setPalette(bannerPalette);
    QLabel* creditLine =
        makeLabel(QStringLiteral("Label17"), QStringLiteral("Made by the Corvane project"), banner);
    creditLine->setFont(WindowFonts::installed().banner(9));
    // The banner is dark grey under every palette; the designed grey is too
    // faint on it to be read.
    setTextColour(*creditLine, ReadableAgainst(kGrey, kDarkGrey));
    QLabel* title = makeLabel(QStringLiteral("Label14"), QStringLiteral("Corvane"), banner);
    title->setFont(WindowFonts::installed().banner(14.25, true));
    setTextColour(*title, kWhite);
    QLabel* tagLine = makeLabel(QStringLiteral("Label15"),
                                QStringLiteral("Create Your Own WP Plugins In Minutes."), banner);
    tagLine->setFont(WindowFonts::installed().banner(11.25));
    setTextColour(*tagLine, kWhite);
    auto* bannerLayout = new QVBoxLayout(banner);
    bannerLayout->setContentsMargins(10, 2, 10, 6);
    bannerLayout->setSpacing(0);
    bannerLayout->addWidget(creditLine, 0, Qt::AlignRight);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(14);
    titleRow->addWidget(title, 0, Qt::AlignBottom);
    titleRow->addWidget(tagLine, 0, Qt::AlignBottom);
    titleRow->addStretch();
    bannerLayout->addStretch();
    bannerLayout->addLayout(titleRow);
    return banner;
}

QGridLayout* MainWindow::buildDetailsStep()
{
    // Four columns: captions in 0 and 2, boxes in 1 and 3, where the spare width is shared 3 to 2.
    // The controls already have the window as their parent; the grid itself gets one when
    // buildControls() adds it to the steps.
    auto* details = new QGridLayout;
    details->setHorizontalSpacing(6);
    details->setVerticalSpacing(5);
    details->addWidget(makeStepText(0, QStringLiteral("Step 1: Enter Plugin Info"), true, this), 0,
                       0, 1, 3);
    m_quickOverviewLink =
        makeLink(QStringLiteral("Label16"), QStringLiteral("Quick Overview"), true, this);
    connect(m_quickOverviewLink, &ClickableLabel::clicked, this,
            &MainWindow::onQuickOverviewClicked);
    details->addWidget(m_quickOverviewLink, 0, 3, Qt::AlignRight);

    // The starting texts come from the same default request that the branding step reads, so the
    // boxes agree with the generator's defaults. Name, author and description have none and start
    // empty.
    const PluginRequest initial = DefaultPluginRequest();
    m_pluginNameEdit = makeBox(QStringLiteral("txtPlugin_Name"), QStringLiteral("Plugin Name"), {},
                               QStringLiteral("Enter the name of the plugin."), this);
    m_versionEdit = makeBox(QStringLiteral("txtPlugin_Version"), QStringLiteral("Version Number"),
                            initial.version, {}, this);
    m_pluginUriEdit = makeBox(QStringLiteral("txtPlugin_Uri"), QStringLiteral("Plugin URI"),
                              initial.uri, QStringLiteral("Enter the url of the plugin."), this);
    m_licenseEdit =
        makeBox(QStringLiteral("txtPlugin_License"), QStringLiteral("License"), initial.license,
                QStringLiteral("Enter the license type that you will use (GPL "
                               "etc). For more details, google \"WordPress "
                               "Licenses\"."),
                this);
    m_authorEdit = makeBox(QStringLiteral("txtPlugin_Author"), QStringLiteral("Author"), {},
                           QStringLiteral("Enter your name or brand here."), this);
    m_authorUrlEdit = makeBox(QStringLiteral("txtPlugin_AuthorUrl"), QStringLiteral("Author Url"),
                              initial.authorUrl, {}, this);
    m_versionEdit->setFixedWidth(kShortBoxWidth);
    m_licenseEdit->setFixedWidth(kShortBoxWidth);

    m_descriptionEdit = new QPlainTextEdit(this);
    m_descriptionEdit->setObjectName(QStringLiteral("txtPlugin_Description"));
    m_descriptionEdit->setAccessibleName(QStringLiteral("Description"));
    m_descriptionEdit->setToolTip(
        QStringLiteral("Enter a quick description of what the plugin does."));
    // Without this, Tab would type a tab character into the description and the focus order set up
    // later would end here for a keyboard user.
    m_descriptionEdit->setTabChangesFocus(true);
    m_descriptionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Computed once from the box's font at this moment, so the font has to be in place before. A
    // longer description scrolls instead of pushing the later steps down.
    m_descriptionEdit->setFixedHeight(twoLinesHigh(*m_descriptionEdit));

    details->addWidget(makeLabel(QStringLiteral("Label2"), QStringLiteral("Plugin Name"), this), 1,
                       0);
    details->addWidget(m_pluginNameEdit, 1, 1);
    details->addWidget(makeLabel(QStringLiteral("Label6"), QStringLiteral("Version Number:"), this),
                       1, 2);
    details->addWidget(m_versionEdit, 1, 3, Qt::AlignLeft);
    details->addWidget(makeLabel(QStringLiteral("Label4"), QStringLiteral("Plugin URI:"), this), 2,
                       0);
    details->addWidget(m_pluginUriEdit, 2, 1);
    details->addWidget(makeLabel(QStringLiteral("Label9"), QStringLiteral("License:"), this), 2, 2);
    details->addWidget(m_licenseEdit, 2, 3, Qt::AlignLeft);
    details->addWidget(makeLabel(QStringLiteral("Label5"), QStringLiteral("Description:"), this), 3,
                       0, Qt::AlignTop);
    details->addWidget(m_descriptionEdit, 3, 1, 1, 3);
    details->addWidget(makeLabel(QStringLiteral("Label7"), QStringLiteral("Author:"), this), 4, 0);
    details->addWidget(m_authorEdit, 4, 1);
    details->addWidget(makeLabel(QStringLiteral("Label8"), QStringLiteral("Author Url:"), this), 4,
                       2);
    details->addWidget(m_authorUrlEdit, 4, 3);

    // The prefix is the plugin's identity in WordPress; a user may need it
    // (to find the plugin's folder, to ask for help), so it can be selected
    // and copied, never typed over.
    m_prefixBox = makeBox(QStringLiteral("txtPlugin_Prefix"), QStringLiteral("Plugin prefix"), {},
                          QStringLiteral("The plugin's folder name in WordPress. Every version of "
                                         "this plugin keeps it, so that WordPress installs the "
                                         "next version over this one."),
                          this);
    m_prefixBox->setReadOnly(true);
    details->addWidget(makeLabel(QStringLiteral("Label18"), QStringLiteral("Prefix:"), this), 5, 0);
    details->addWidget(m_prefixBox, 5, 1);
    m_openButton = new QPushButton(QStringLiteral("Open Earlier Plugin…"), this);
    m_openButton->setObjectName(QStringLiteral("cmdOpenEarlierPlugin"));
    m_openButton->setAccessibleName(QStringLiteral("Open Earlier Plugin"));
    m_openButton->setAutoDefault(false);
    m_openButton->setToolTip(
        QStringLiteral("Open a plugin that Corvane made (its ZIP, or its work folder's "
                       "plugin.php) to make its next version, which WordPress installs over the "
                       "last one (Ctrl+O). A ZIP or work folder can also be dropped here."));
    connect(m_openButton, &QPushButton::clicked, this, &MainWindow::onOpenClicked);
    // The shortcut belongs to the window and not to the button, so the state of the button does
    // not hold it back. It therefore checks for itself that no run is going on before it opens
    // anything.
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, [this] {
        if (!m_run->isRunning())
            onOpenClicked();
    });
    details->addWidget(m_openButton, 5, 2, 1, 2);
    details->setColumnStretch(1, 3);
    details->setColumnStretch(3, 2);
    return details;
}

void MainWindow::addImagesStep(QVBoxLayout& steps)
{
    auto* imagesHeading = new QHBoxLayout;
    imagesHeading->addWidget(makeStepText(
        2, QStringLiteral("Step 2 (Functionality): Include Images Inside  Your Plugin"), true,
        this));
    imagesHeading->addStretch();
    m_helpLink = makeLink(QStringLiteral("Label3"), QStringLiteral("Help"), false, this);
    connect(m_helpLink, &ClickableLabel::clicked, this, &MainWindow::onHelpClicked);
    imagesHeading->addWidget(m_helpLink);
    steps.addLayout(imagesHeading);
    m_addImagesButton = makeTallButton(
        QStringLiteral("cmdOpenImagesFolder"),
        QStringLiteral("Add Images  (Click To Open The Images Folder For This Plugin)"), this);
    connect(m_addImagesButton, &QPushButton::clicked, this, &MainWindow::onAddImagesClicked);
    m_chooseImagesButton = makeTallButton(QStringLiteral("cmdChooseImageFolders"),
                                          QStringLiteral("Add Image Folders…"), this);
    m_chooseImagesButton->setToolTip(
        QStringLiteral("Choose a folder of images (one group) or a folder of such folders (one "
                       "group each). Folders can also be dropped onto this window."));
    connect(m_chooseImagesButton, &QPushButton::clicked, this, &MainWindow::onChooseImagesClicked);
    auto* imageButtons = new QHBoxLayout;
    imageButtons->setSpacing(6);
    imageButtons->addWidget(m_addImagesButton, 1);
    imageButtons->addWidget(m_chooseImagesButton);
    steps.addLayout(imageButtons);
    m_publishingLabel = makeLabel(QStringLiteral("lblPublishing"), {}, this);
    m_publishingLabel->setWordWrap(true);
    // Left to itself a label guesses whether its text is rich text. Plain text shows characters
    // such as < and & as they are.
    m_publishingLabel->setTextFormat(Qt::PlainText);
    // The height is fixed at two lines, whatever the text, so that a new listing does not move the
    // rows beneath it in a window that cannot grow. The tooltip set along with the text has room
    // for more.
    m_publishingLabel->setFixedHeight(2 * m_publishingLabel->fontMetrics().lineSpacing());
    m_publishingLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    steps.addWidget(m_publishingLabel);
    m_imageNote = makeStepText(
        5,
        QStringLiteral("Your users will be able to add these images to their WordPress Pages / "
                       "Posts through an icon that will appear under the TinyMCE content editor "
                       "(WordPress Admin Area)."),
        false, this);
    m_imageNote->setWordWrap(true);
    steps.addWidget(m_imageNote);
    // The editors' buttons show an icon of the user's choice, or else one
    // drawn from the plugin's first image, so that two plugins look apart.
    auto* iconRow = new QHBoxLayout;
    m_iconButton = new QPushButton(QStringLiteral("Button Icon..."), this);
    m_iconButton->setObjectName(QStringLiteral("cmdButtonIcon"));
    m_iconButton->setAccessibleName(QStringLiteral("Button Icon"));
    m_iconButton->setAutoDefault(false);
    connect(m_iconButton, &QPushButton::clicked, this, &MainWindow::onChooseIconClicked);
    m_iconLabel = makeLabel(QStringLiteral("lblButtonIcon"), QString(), this);
    // A file name may hold characters that look like markup; it is to be shown as written.
    m_iconLabel->setTextFormat(Qt::PlainText);
    // A long file name is cut rather than widening the row past the window;
    // its tooltip holds the whole path.
    m_iconLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Off by default: names as written make readable image addresses, and
    // only a plugin for the WordPress.org directory needs the other names.
    m_directoryNamesCheck =
        new QCheckBox(QStringLiteral("Name files for the WordPress.org directory"), this);
    m_directoryNamesCheck->setObjectName(QStringLiteral("chkDirectoryNames"));
    m_directoryNamesCheck->setToolTip(
        QStringLiteral("Publish every group folder and image under a name that WordPress.org's "
                       "Plugin Check accepts; the menus keep the names as you wrote them."));
    iconRow->addWidget(m_iconButton);
    iconRow->addWidget(m_iconLabel, 1);
    steps.addLayout(iconRow);
    // A row of its own, so that the icon's note is never cut to make room.
    steps.addWidget(m_directoryNamesCheck);
    // Needs the label made above. No icon has been chosen yet, so it starts with the text about
    // the first image.
    showIconChoice();
}

// Has to be called after every change of m_iconFile, as nothing else ties the label to it. With no
// file the tooltip becomes empty too, which removes it, so the path of an earlier choice does not
// linger.
void MainWindow::showIconChoice()
{
    m_iconLabel->setText(m_iconFile.isEmpty()
                             ? QStringLiteral("Drawn from the plugin's first image")
                             : QFileInfo(m_iconFile).fileName());
    m_iconLabel->setToolTip(QDir::toNativeSeparators(m_iconFile));
}

void MainWindow::onChooseIconClicked()
{
    const QString chosen =
        m_desktop.chooseImageFile(QStringLiteral("Choose the icon of the plugin's buttons"));
    // Cancelling the chooser keeps the icon chosen before, and does not go back to the drawn one.
    if (chosen.isEmpty())
        return;
    m_iconFile = chosen;
    showIconChoice();
}

void MainWindow::addBrandingStep(QVBoxLayout& steps)
{
    steps.addWidget(makeStepText(
        4, QStringLiteral("Step 3: Add Your Brand To the WordPress Admin Area (Optional)"), true,
        this));
    // The controls of this step are children of the group box rather than of the window, so
    // enabling or disabling the box reaches all of them at once.
    m_brandingFrame = new QGroupBox(QStringLiteral("Branding  "), this);
    m_brandingFrame->setObjectName(QStringLiteral("frBranding"));
    m_brandingCheck = new QCheckBox(QStringLiteral("Enable Branding ."), m_brandingFrame);
    m_brandingCheck->setObjectName(QStringLiteral("chkAddBranding"));
    m_brandingCheck->setAccessibleName(QStringLiteral("Enable Branding"));
    m_suggestionsLink =
        makeLink(QStringLiteral("Label13"), QStringLiteral("Suggestions"), false, m_brandingFrame);
    connect(m_suggestionsLink, &ClickableLabel::clicked, this, &MainWindow::onSuggestionsClicked);
    const PluginRequest initial = DefaultPluginRequest();
    m_bannerUrlEdit = makeBox(QStringLiteral("txtBanner_url"), QStringLiteral("Banner Url"),
                              initial.bannerUrl, {}, m_brandingFrame);
    m_bannerLinkEdit = makeBox(QStringLiteral("txtBanner_linkto"), QStringLiteral("Link To"),
                               initial.bannerLinkTo, {}, m_brandingFrame);
    // Connected after the initial texts, so the box starts unticked.
    connect(m_bannerUrlEdit, &QLineEdit::textChanged, this, &MainWindow::onBannerUrlChanged);
    connect(m_bannerLinkEdit, &QLineEdit::textChanged, this, &MainWindow::onBannerLinkChanged);
    auto* branding = new QGridLayout(m_brandingFrame);
    branding->setHorizontalSpacing(6);
    branding->setVerticalSpacing(5);
    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(16);
    switchRow->addWidget(m_brandingCheck);
    switchRow->addWidget(m_suggestionsLink);
    switchRow->addStretch();
    // The tick box and the link span both columns; otherwise their width would set the width of
    // the caption column beneath.
    branding->addLayout(switchRow, 0, 0, 1, 2);
    branding->addWidget(
        makeLabel(QStringLiteral("Label10"), QStringLiteral("Banner Url:"), m_brandingFrame), 1, 0);
    branding->addWidget(m_bannerUrlEdit, 1, 1);
    branding->addWidget(
        makeLabel(QStringLiteral("Label12"), QStringLiteral("Link To:"), m_brandingFrame), 2, 0);
    branding->addWidget(m_bannerLinkEdit, 2, 1);
    branding->setColumnStretch(1, 1);
    steps.addWidget(m_brandingFrame);
}

void MainWindow::addGenerateStep(QVBoxLayout& steps)
{
    steps.addWidget(makeStepText(1, QStringLiteral("Step 4: Generate Plugin"), true, this));
    m_generateButton =
        makeTallButton(QStringLiteral("vbtnGenerate"), QStringLiteral("Generate Plugin"), this);
    connect(m_generateButton, &QPushButton::clicked, this, &MainWindow::onGenerateClicked);
    steps.addWidget(m_generateButton);
}

// The holder frame lies beyond the right edge: never seen, and never reached
// from the keyboard.
void MainWindow::buildHolderFrame()
{
    auto* holderFrame = new QWidget(this);
    holderFrame->setObjectName(QStringLiteral("Frame1"));
    m_pluginPrefixButton = new QPushButton(QStringLiteral("Plugin Prefix"), holderFrame);
    m_pluginPrefixButton->setObjectName(QStringLiteral("cmdPluginPrefix"));
    m_pluginPrefixButton->setAccessibleName(m_pluginPrefixButton->text());
    m_pluginPrefixButton->setAutoDefault(false);
    // A focus stop that nobody sees would make Tab and Space draw a new
    // prefix unawares.
    m_pluginPrefixButton->setFocusPolicy(Qt::NoFocus);
    connect(m_pluginPrefixButton, &QPushButton::clicked, this, &MainWindow::onPluginPrefixClicked);
    const QSize holderSize = m_pluginPrefixButton->sizeHint();
    // With a button of 100 by 24 pixels the frame starts at x = 509 + 100 = 609 and ends before
    // 709, wholly outside the 509 pixels of the window. The window's size is fixed, so it cannot
    // be widened until the frame shows.
    holderFrame->setGeometry(
        QRect(QPoint(kClientSize.width() + holderSize.width(), 0), holderSize));
    m_pluginPrefixButton->setGeometry(QRect(QPoint(), holderSize));
}

void MainWindow::arrangeFocusOrder()
{
    // Tab goes as the eye does: row by row, top to bottom, each row from the
    // left; from Generate it wraps to the first step's heading.
    QWidget* const order[] = {m_pluginNameEdit,  m_versionEdit,         m_pluginUriEdit,
                              m_licenseEdit,     m_descriptionEdit,     m_authorEdit,
                              m_authorUrlEdit,   m_prefixBox,           m_openButton,
                              m_helpLink,        m_addImagesButton,     m_chooseImagesButton,
                              m_iconButton,      m_directoryNamesCheck, m_brandingCheck,
                              m_suggestionsLink, m_bannerUrlEdit,       m_bannerLinkEdit,
                              m_generateButton,  m_quickOverviewLink};
    // Each call places one widget directly after the one before it, so the pairs have to be linked
    // in order from the front. The 20 entries take 19 calls, starting at index 1. A new control
    // that takes the focus belongs in the array at its visible place.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// The colours are worked out from the window's own palette, which setting the labels' palettes
// does not change, so this can be repeated without drifting: each time it starts again from the
// designed colour. It runs once after the controls are built and again on every palette change of
// the window.
void MainWindow::applyTextColours()
{
    const QColor linkColour = ReadableTextColour(kLinkBlue, palette());
    for (ClickableLabel* link : {m_quickOverviewLink, m_helpLink, m_suggestionsLink})
        setTextColour(*link, linkColour);
    setTextColour(*m_imageNote, ReadableTextColour(kDarkGrey, palette()));
}

// Takes a snapshot of the input as it stands, neither trimmed nor checked; RequestRefusal() judges
// it before a run. The run gets this copy, so it has no need to read a widget and does not notice
// later typing. The prefix comes from m_prefix, of which the box is just a display. A new field
// needs its line here and in showRequest().
PluginRequest MainWindow::request() const
{
    PluginRequest request;
    request.name = m_pluginNameEdit->text();
    request.uri = m_pluginUriEdit->text();
    request.description = textWithCrLf(*m_descriptionEdit);
    request.version = m_versionEdit->text();
    request.author = m_authorEdit->text();
    request.authorUrl = m_authorUrlEdit->text();
    request.license = m_licenseEdit->text();
    request.prefix = m_prefix;
    request.addBranding = m_brandingCheck->isChecked();
    request.bannerUrl = m_bannerUrlEdit->text();
    request.bannerLinkTo = m_bannerLinkEdit->text();
    request.iconFile = m_iconFile;
    request.directoryNames = m_directoryNamesCheck->isChecked();
    return request;
}

void MainWindow::changeEvent(QEvent* event)
{
    // Also what a desktop's change of theme, which changes the application's
    // palette, sends every window.
    if (event->type() == QEvent::PaletteChange)
        applyTextColours();
    QWidget::changeEvent(event);
}

// With no run going on the window closes as usual. Otherwise the request is turned down at once
// and the user is asked; if the answer is to stop, the closing happens later, when the run's
// finishing function is told so and calls close() itself, which leads back here.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_run->isRunning()) {
        QWidget::closeEvent(event);
        return;
    }
    // A run still writes into the work folder; the window stays until it has
    // ended, and ends with it if the user wants it stopped.
    event->ignore();
    // The program still handles events while the question is open, so the close box can be pressed
    // again. That press has already been ignored above and must not put up a second question.
    if (m_askingToClose)
        return;
    m_askingToClose = true;
    // Paired with release() below on both answers. The decision to stop is passed on before
    // release(), so that it is known by the time the run is let go. The text of the question is
    // whatever the start of the current run stored in m_stopQuestion.
    m_run->hold();
    const bool stop = m_desktop.ask(ApplicationName(), m_stopQuestion,
                                    QStringLiteral("Stop and Close"), QStringLiteral("Keep Going"));
    m_askingToClose = false;
    if (stop)
        m_run->stopAndClose();
    m_run->release();
}

void MainWindow::initialise()
{
    m_brandingFrame->setEnabled(true);
    setWindowTitle(ApplicationName());
    // A new prefix is drawn at each start, so the window begins with a new plugin until an earlier
    // one is opened.
    setPrefix(NewPluginPrefix(m_random, m_folders.pluginFolder()));
}

// The one place that assigns m_prefix, so that the box and the list cannot fall behind it. The
// listing is started directly and not through the timer, since what is on show belongs to another
// work folder; a listing still under way for that folder is dropped by its number.
void MainWindow::setPrefix(const QString& prefix)
{
    m_prefix = prefix;
    m_prefixBox->setText(prefix);
    listPublishing();
}

// Returns true both for a folder that was there and for one just made. On failure the user has
// already been told, so callers simply return.
bool MainWindow::ensureWorkFolder()
{
    const QString folder = m_folders.workFolder(m_prefix);
    // Only the last level is made: a missing plugin folder means a broken
    // installation, which a message reports better than a silent repair.
    if (!PathExists(folder, true) && !QDir().mkdir(folder)) {
        reportFailure(creationFailure(folder, m_folders.pluginFolder()));
        return false;
    }
    return true;
}

void MainWindow::onAddImagesClicked()
{
    const QString folder = m_folders.workFolder(m_prefix);
    if (!ensureWorkFolder())
        return;
    // The work folder may have been made just now. The listing this starts also puts the folder
    // under watch, so that images added in the file browser are noticed.
    refreshPublishing();
    if (!m_desktop.openFolder(folder)) {
        reportFailure(u"The system file browser could not open the images folder. Open it by "
                      u"hand and put one folder of images per group into it:\n\n" +
                      DisplayPath(folder));
    }
}

void MainWindow::onChooseImagesClicked()
{
    const QString folder = m_desktop.chooseFolder(
        QStringLiteral("Add a Folder of Images, or a Folder of Image Folders"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    // An empty path means the user cancelled. A chosen folder goes the same way as dropped ones,
    // as a list of one, and so gets the same checks.
    if (!folder.isEmpty())
        takeImageFolders({folder});
}

void MainWindow::onOpenClicked()
{
    // The chooser starts in the output folder, where generation leaves its ZIP files. The filter
    // takes any ZIP but, of the PHP files, just one named plugin.php.
    const QString path = m_desktop.chooseFile(
        QStringLiteral("Open a Plugin That Corvane Made"), m_folders.outputFolder(),
        QStringLiteral("Plugins made by Corvane (*.zip plugin.php)"));
    if (!path.isEmpty())
        openEarlierPlugin(path);
}

// Reached from the button, from a drop and from the command line, so the path may be anything. It
// is not checked here: OpenEarlierPlugin() does that within the run, and finishOpening() reports a
// refusal.
void MainWindow::openEarlierPlugin(const QString& path)
{
    // The images of the plugin in the making stay in its folder; the window
    // then works on the other plugin, so the user says so first.
    const QFileInfo info(path);
    // The prefix is the name of the plugin's folder, found in three ways. For the folder
    // "work/abc" it is "abc"; for "work/abc/plugin.php" it is the name of the folder around the
    // file, again "abc"; for anything else it is the top folder inside the archive.
    const QString openedPrefix = info.isDir() ? info.fileName()
                                 : info.fileName() == u"plugin.php"
                                     ? QFileInfo(info.absolutePath()).fileName()
                                     : ArchiveTopFolder(path);
    const QString work = m_folders.workFolder(m_prefix);
    // Asks just when the window would leave a folder that holds something. Opening the plugin
    // already in the window leaves nothing behind, and a folder that is missing counts as empty.
    // Hidden and system entries count as content, so a folder with nothing but a dot file still
    // brings up the question.
    if (openedPrefix != m_prefix &&
        !QDir(work).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                            QDir::NoDotAndDotDot) &&
        !m_desktop.ask(ApplicationName(),
                       u"The images folder of the plugin in this window (" + m_prefix +
                           u") holds files. They stay there, but the window then works on the "
                           u"plugin you open.\n\n" +
                           DisplayPath(work),
                       QStringLiteral("Open"), QStringLiteral("Cancel"))) {
        return;
    }
    // Tried again here because main() opens the window even when the folders could not be made at
    // the start.
    if (const IoResult created = m_folders.createDataFolders(); !created.ok()) {
        reportFailure(created.message());
        return;
    }
    // Set before the run starts, because closeEvent() shows it for whichever run is under way.
    // Each of the three kinds of run says here what stopping it would keep or lose.
    m_stopQuestion = QStringLiteral("The plugin is still being opened. Stop and close "
                                    "Corvane?\n\nNothing of it is kept.");
    // The outer function does the slow work with copies of its input and touches no widget. It
    // merely passes the window on to the function it returns, which is the part that updates the
    // window. Later changes to the window's fields thus do not reach a run already started.
    m_run->start(QStringLiteral("Opening the plugin…"),
                 [this, path, folders = m_folders,
                  runner = &m_runner](const StopRequest& stop) -> BackgroundRun::Finish {
                     const EarlierPlugin opened = OpenEarlierPlugin(path, folders, *runner, stop);
                     return [this, opened](bool closing) { finishOpening(opened, closing); };
                 });
}

void MainWindow::finishOpening(const EarlierPlugin& opened, bool closing)
{
    // The user has already chosen to close, so the outcome is not shown and the window keeps its
    // old prefix.
    if (closing) {
        close();
        return;
    }
    // A refusal is told as information and a failure as a warning, while a stop the user asked for
    // needs no words. These three leave the window as it was; only an opened plugin goes on below
    // the switch.
    switch (opened.status) {
    case EarlierPlugin::Status::Refused:
        m_desktop.showMessage(ApplicationName(), opened.message, Icon::Information);
        return;
    case EarlierPlugin::Status::Failed:
        reportFailure(opened.message);
        return;
    case EarlierPlugin::Status::Stopped:
        return;
    case EarlierPlugin::Status::Opened:
        break;
    }
    // When the fields could not be read, the boxes keep what they hold and just the prefix is
    // taken over.
    if (opened.fieldsRead)
        showRequest(opened.request);
    // showRequest() leaves the prefix alone, so it is set here. This also lists the work folder of
    // the opened plugin, which finishOpening() would otherwise have to ask for.
    setPrefix(opened.request.prefix);
    if (const QString note = NotCopiedNote(opened.skipped); !note.isEmpty())
        m_desktop.showMessage(ApplicationName(), note, Icon::Warning);
}

// The counterpart of request(): puts each field back into its control, except the prefix, which
// goes through setPrefix(). What was typed before is overwritten.
void MainWindow::showRequest(const PluginRequest& request)
{
    m_pluginNameEdit->setText(request.name);
    m_versionEdit->setText(request.version);
    m_pluginUriEdit->setText(request.uri);
    m_licenseEdit->setText(request.license);
    m_descriptionEdit->setPlainText(request.description);
    m_authorEdit->setText(request.author);
    m_authorUrlEdit->setText(request.authorUrl);
    m_bannerUrlEdit->setText(request.bannerUrl);
    m_bannerLinkEdit->setText(request.bannerLinkTo);
    // After the banner boxes, whose changes tick it.
    m_brandingCheck->setChecked(request.addBranding);
    m_directoryNamesCheck->setChecked(request.directoryNames);
    m_iconFile = request.iconFile;
    showIconChoice();
    // The next version is what a user opens a plugin for.
    m_versionEdit->setFocus();
    m_versionEdit->selectAll();
}

// Every folder is checked before anything is made or copied, so one refused folder turns down the
// whole set and leaves the work folder untouched. The user sees the first refusal.
void MainWindow::takeImageFolders(const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (const QString refusal = ImagesFolderRefusal(folder, m_folders); !refusal.isEmpty()) {
            reportFailure(refusal);
            return;
        }
    }
    if (!ensureWorkFolder())
        return;
    m_stopQuestion = QStringLiteral("The images are still being copied. Stop and close "
                                    "Corvane?\n\nThe images folder stays as it was before.");
    m_run->start(QStringLiteral("Copying the images…"),
                 [this, folders, appFolders = m_folders, prefix = m_prefix,
                  workFolder = m_folders.workFolder(m_prefix)](
                     const StopRequest& stop) -> BackgroundRun::Finish {
                     // Holds one entry for each folder tried, in the order of folders, so that
                     // finishCopy() can match them by index. It may be shorter: if the second of
                     // three folders fails, it holds two entries and the third is not tried.
                     QList<GroupsCopy> copies;
                     // One run at a time: none copies into a work folder that
                     // another generates from.
                     if (const WorkFolderLock lock = WorkFolderLock::take(appFolders, prefix);
                         !lock.held()) {
                         // A lock that could not be taken is passed on as a single failed copy, so
                         // finishCopy() shows its message in the same way as a copying error.
                         copies.append(GroupsCopy());
                         copies.last().result = lock.result();
                     } else {
                         // The lock declared in the condition above lives until the end of this
                         // branch, so it is held for the whole loop and not just for the test.
                         for (const QString& folder : folders) {
                             copies.append(TakeImageFolder(folder, workFolder, stop));
                             if (copies.last().stopped || !copies.last().result.ok())
                                 break;
                         }
                     }
                     return [this, folders, copies](bool closing) {
                         finishCopy(folders, copies, closing);
                     };
                 });
}

void MainWindow::finishCopy(const QStringList& folders, const QList<GroupsCopy>& copies,
                            bool closing)
{
    // Comes first so that the list is brought up to date on every way out, also after a stop or a
    // failure, when earlier folders may already have been copied.
    refreshPublishing();
    if (closing) {
        close();
        return;
    }
    QStringList report;
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const GroupsCopy& copy = copies.at(i);
        // The user stopped the copying and knows it, so nothing is said, not even about folders
        // before this one.
        if (copy.stopped)
            return;
        // The copying ended at this folder, so there is no later entry to look at. Notes on the
        // folders before it are still shown along with the message. Leaving here also keeps a
        // failed copy, which may have no groups, from being called a folder without images.
        if (!copy.result.ok()) {
            report.append(copy.result.message());
            break;
        }
        if (copy.groups.isEmpty()) {
            report.append(u"The folder " + DisplayPath(folders.at(i)) +
                          u" holds neither images nor folders of images: nothing was added from "
                          u"it.");
        }
        if (const QString note = NotCopiedNote(copy.skipped); !note.isEmpty())
            report.append(note);
    }
    // When everything was copied there is no message; the refreshed list shows the new groups.
    if (!report.isEmpty())
        m_desktop.showMessage(ApplicationName(), report.join(u"\n\n"), Icon::Warning);
}

void MainWindow::refreshPublishing()
{
    // A run changes the work folder all the time; its end lists it again.
    if (!m_run->isRunning())
        m_publishingTimer->start();
}

void MainWindow::listPublishing()
{
    const QString workFolder = m_folders.workFolder(m_prefix);
    // Numbers the listings so that just the latest may change the window. If listing 4 is still
    // reading when a new prefix starts listing 5, then 4 finds on finishing that m_listing is 5
    // and drops its result. The number goes up before the early return below, so a missing folder
    // also outdates a listing under way.
    const int listing = ++m_listing;
    if (!QFileInfo(workFolder).isDir()) {
        showPublishing(false, {});
        // The work folder cannot be watched before it exists. Watching its parent brings a notice
        // when it is made, and that leads to a full listing.
        m_watcher->addPath(m_folders.pluginFolder());
        return;
    }
    // One watcher for each listing, connected before it gets its future so that a very quick
    // listing cannot finish unheard. As a child of the window it goes away with it, and its result
    // is then not delivered.
    auto* watcher = new QFutureWatcher<PublishedImages>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, listing, workFolder] {
        // Deleted later because this runs inside the watcher's own signal, and its result is still
        // read below. Asked for before the number is compared, so that outdated listings free
        // theirs too.
        watcher->deleteLater();
        if (listing != m_listing)
            return;
        const PublishedImages images = watcher->result();
        showPublishing(true, images);
        // Each group folder too: a file put into one changes no other folder.
        QStringList watched{m_folders.pluginFolder(), workFolder};
        for (const PublishedGroup& group : images.groups)
            watched.append(workFolder + u'/' + group.name);
        // The watched set is replaced as a whole, so that groups which were renamed or removed,
        // and the folders of an earlier prefix, drop out of it. removePaths() complains about an
        // empty list, hence the test; the new list holds at least two paths.
        if (const QStringList old = m_watcher->directories(); !old.isEmpty())
            m_watcher->removePaths(old);
        m_watcher->addPaths(watched);
    });
    // The listing reads the disk on a pool thread and gets copies of the folders and the prefix.
    // It holds no pointer to the window, which may be destroyed while it is still reading.
    watcher->setFuture(QtConcurrent::run(
        [folders = m_folders, prefix = m_prefix] { return ListPluginImages(folders, prefix); }));
}

void MainWindow::showPublishing(bool workFolderExists, const PublishedImages& images)
{
    const PublishingPreview preview = DescribePublishing(workFolderExists, images);
    m_publishingLabel->setText(preview.text);
    m_publishingLabel->setToolTip(preview.toolTip);
    m_publishingLabel->setAccessibleName(preview.text);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // The test for an empty list is needed because all_of is true for no elements, which would
    // accept dragged text without any address. One address that is not a local file turns down the
    // whole drag. A drag refused here does not arrive as a drop, so dropEvent() does not ask about
    // the run again.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!m_run->isRunning() && !urls.isEmpty() &&
        std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

// Sorts what was dropped into plugins, image folders and the rest, and then acts on the sorted
// lists, so the order in which the items were dropped does not decide what happens.
void MainWindow::dropEvent(QDropEvent* event)
{
    QStringList plugins;
    QStringList folders;
    QStringList others;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Removes a trailing slash, with which the last part of the path would be empty:
        // "/pictures/Badges/" becomes "/pictures/Badges", whose file name is "Badges". Opening a
        // work folder takes its prefix from that name.
        const QString path = QDir::cleanPath(url.toLocalFile());
        const QFileInfo info(path);
        // A ZIP, or a folder that holds a plugin.php, is a plugin to open;
        // it is Corvane's or refused when opened.
        if ((info.isFile() && (info.suffix().compare(u"zip", Qt::CaseInsensitive) == 0 ||
                               info.fileName() == u"plugin.php")) ||
            (info.isDir() && QFileInfo(path + u"/plugin.php").isFile()))
            plugins.append(path);
        else if (info.isDir())
            folders.append(path);
        else
            others.append(path);
    }
    event->acceptProposedAction();
    // Refused as a whole, since opening a plugin changes the prefix: with two plugins, or with
    // images dropped alongside, it would not be clear which plugin is meant to end up in the
    // window.
    if (plugins.size() > 1 || (!plugins.isEmpty() && !folders.isEmpty())) {
        m_desktop.showMessage(ApplicationName(),
                              QStringLiteral("Drop one plugin at a time, and its images after it "
                                             "is open."),
                              Icon::Information);
        return;
    }
    if (!plugins.isEmpty()) {
        openEarlierPlugin(plugins.first());
        return;
    }
    if (!others.isEmpty()) {
        QStringList shown;
        for (const QString& other : others)
            shown.append(DisplayPath(other));
        m_desktop.showMessage(
            ApplicationName(),
            u"Only folders and plugins can be dropped here: a folder of images becomes one group, "
            u"a folder of such folders adds a group for each, and a ZIP or work folder that "
            u"Corvane made is opened. Not taken:\n\n" +
                shown.join(u'\n'),
            Icon::Information);
    }
    // Folders dropped together with other files are still taken; the message above is about the
    // other files.
    if (!folders.isEmpty())
        takeImageFolders(folders);
}

void MainWindow::onSuggestionsClicked()
{
    m_desktop.showMessage(
        QStringLiteral("Tip"),
        QStringLiteral("Is recommended to use this feature if you are developing for clients and "
                       "want to brand yourself. Otherwise (general public), it is recommended to "
                       "use a small banner to not be so intrusive. You can link the banner to any "
                       "url (your own site, affiliate url etc)."),
        Icon::Information);
}

void MainWindow::onQuickOverviewClicked()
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

void MainWindow::onHelpClicked()
{
    // Made anew for each click and gone when the method returns. exec() stays here until the
    // dialog is closed.
    InstructionsWindow instructions(this);
    instructions.exec();
}

// textChanged also comes when the program sets a different text, and when the box is emptied, so
// each of these ticks the box. That is why showRequest() sets the tick last, to restore that of a
// plugin without branding.
void MainWindow::onBannerUrlChanged()
{
    m_brandingCheck->setChecked(true);
}

void MainWindow::onBannerLinkChanged()
{
    m_brandingCheck->setChecked(true);
}

void MainWindow::onGenerateClicked()
{
    // The call needs "this->" because the local variable of the same name hides the method. Checks
    // and run use this one snapshot.
    const PluginRequest request = this->request();
    // Everything that is missing is said at once, in one box.
    QStringList missing;
    if (const QString refusal = RequestRefusal(request); !refusal.isEmpty())
        missing.append(refusal);
    // Tests just that the folder exists. An empty one passes and goes on to generation.
    if (!QFileInfo(m_folders.workFolder(m_prefix)).isDir()) {
        missing.append(QStringLiteral(
            "The plugin has no images yet. Press \"Add Images\": it opens this plugin's images "
            "folder. Put one folder of images per group into it (the folder's name becomes the "
            "group's menu), then press \"Generate Plugin\" again. \"Add Image Folders…\", or "
            "dropping folders onto this window, copies them in for you."));
    }
    if (!missing.isEmpty()) {
        m_desktop.showMessage(QStringLiteral("Plugin"), missing.join(u"\n\n"), Icon::Information);
        return;
    }

    m_stopQuestion = QStringLiteral("The plugin is still being generated. Stop and close "
                                    "Corvane?\n\nThe half-written ZIP is removed; an older ZIP "
                                    "of the same name is kept.");
    m_run->start(QStringLiteral("Generating the plugin…"),
                 [this, request, folders = m_folders,
                  runner = &m_runner](const StopRequest& stop) -> BackgroundRun::Finish {
                     // Taken inside the run and held until this function returns, so the images
                     // cannot be changed by another copying run while they are read. It goes by
                     // the prefix in the request, not the window's.
                     const WorkFolderLock lock = WorkFolderLock::take(folders, request.prefix);
                     // Without the lock nothing is generated. Just the message is set then, so the
                     // status keeps its default value, and that decides how finishGeneration()
                     // reports it.
                     const GenerationOutcome outcome =
                         lock.held() ? GeneratePlugin(request, folders, *runner, stop)
                                     : GenerationOutcome{.message = lock.result().message()};
                     return [this, outcome](bool closing) { finishGeneration(outcome, closing); };
                 });
}

// The paragraphs appear in the order of the list below. Each note is empty when it has nothing to
// tell and is then skipped, so a run with one thing to report gives two paragraphs and a smooth
// one gives the first sentence alone.
QString MainWindow::successText(const GenerationOutcome& outcome)
{
    QStringList parts{QStringLiteral("Ready! The plugin has been created.")};
    for (const QString& note :
         {NoGroupsNote(outcome.groupCount), LeftOutNote(outcome.leftOut),
          UndecodableNote(outcome.undecodableImages), TooLargeNote(outcome.tooLargeImages),
          EmptiedAddressNote(outcome.emptiedAddresses), RefusedNote(outcome.refused),
          KeptArchiveNote(outcome.keptArchive, outcome.keptArchiveHolds, outcome.archivePath)}) {
        if (!note.isEmpty())
            parts.append(note);
    }
    return parts.join(QStringLiteral("\n\n"));
}

void MainWindow::finishGeneration(const GenerationOutcome& outcome, bool closing)
{
    refreshPublishing();
    // A finished plugin is reported even then: it is in the output folder.
    if (closing && outcome.status != GenerationOutcome::Status::Done) {
        close();
        return;
    }
    // The first three outcomes leave the window open with all its input, so the user can correct
    // something and try again. Only a finished plugin goes on below, also when the window was
    // asked to close.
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
    const QString output = m_folders.outputFolder();
    // Opened before the message is put together, because the message has to say so if it did not
    // work. A failure here does not spoil the result: the ZIP is there, and its path is in the
    // report.
    const bool outputOpened = m_desktop.openFolder(output);
    QStringList report{successText(outcome)};
    report += archiveReportLines(outcome.archivePath);
    if (!outputOpened) {
        report += u"The system file browser could not open the folder " + DisplayPath(output) +
                  u"; open it by hand.";
    }
    m_desktop.showMessage(QStringLiteral("Plugin Created"), report.join(u"\n\n"),
                          Icon::Information);
    // A finished plugin ends the program, after the report. This also serves the user who asked to
    // close while the run was ending, so close() is not needed on this path.
    m_desktop.quit();
}

void MainWindow::onPluginPrefixClicked()
{
    // A new prefix would leave behind what the work folder holds: the
    // plugin's images, and the identity of a plugin already published.
    const QString workFolder = m_folders.workFolder(m_prefix);
    // A folder that is missing or holds nothing lets the prefix change. Hidden and system entries
    // count as content here, as they do in openEarlierPlugin().
    if (!QDir(workFolder)
             .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        m_desktop.showMessage(ApplicationName(),
                              u"This plugin keeps its prefix " + m_prefix +
                                  u": its images folder already holds files.\n\n" +
                                  DisplayPath(workFolder),
                              Icon::Information);
        return;
    }
    setPrefix(NewPluginPrefix(m_random, m_folders.pluginFolder()));
    // setPrefix() has run by now, so this shows the new prefix.
    m_desktop.showMessage(ApplicationName(), m_prefix, Icon::None);
}

// The common form for things that went wrong: the application's name as the title and a warning
// icon. Input the user still has to supply is asked for with an information box instead.
void MainWindow::reportFailure(const QString& message)
{
    m_desktop.showMessage(ApplicationName(), message, Icon::Warning);
}

} // namespace corvane
