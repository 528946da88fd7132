#pragma once

#include "archive/processrunner.h"
#include "generator/generation.h"
#include "generator/pluginrequest.h"
#include "ui/desktopservices.h"
#include "workspace/appfolders.h"
#include "workspace/randomsource.h"

#include <QWidget>

class QCheckBox;
class QFileSystemWatcher;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace corvane {

class BackgroundRun;
class ClickableLabel;
struct EarlierPlugin;
struct GroupsCopy;
struct PublishedImages;

// The program's one working screen: it holds the inputs of a plugin and the
// current prefix, and hands them to the generator. Everything outside the
// process (message boxes, the file browser, the archiver, random draws, the
// end of the program) goes through the services it is given.
class MainWindow final : public QWidget
{
    Q_OBJECT

public:
    MainWindow(AppFolders folders, DesktopServices& desktop, RandomSource& random,
               ProcessRunner& runner, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The prefix that names the work folder and the plugin's folder in
    // WordPress; shown read-only in the window.
    const QString& currentPrefix() const { return m_prefix; }

    // The request as the inputs stand now.
    PluginRequest request() const;

    // Copies image folders into the work folder as a drop or the chooser
    // gives them: a folder of images becomes a group, a folder of groups
    // adds its groups; a group of the same name is replaced.
    void takeImageFolders(const QStringList& folders);
    // Opens a plugin that Corvane made earlier (its ZIP, its work folder or
    // the plugin.php in there) to make its next version: its prefix and
    // every field come from it.
    void openEarlierPlugin(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void initialise();
    void onAddImagesClicked();
    void onChooseImagesClicked();
    void onOpenClicked();
    void onChooseIconClicked();
    void onSuggestionsClicked();
    void onQuickOverviewClicked();
    void onHelpClicked();
    void onBannerUrlChanged();
    void onBannerLinkChanged();
    void onGenerateClicked();
    void onPluginPrefixClicked();

    void buildControls();
    QWidget* buildBanner();
    QGridLayout* buildDetailsStep();
    void addImagesStep(QVBoxLayout& steps);
    void showIconChoice();
    void addBrandingStep(QVBoxLayout& steps);
    void addGenerateStep(QVBoxLayout& steps);
    void buildHolderFrame();
    void arrangeFocusOrder();
    void applyTextColours();
    void setPrefix(const QString& prefix);
    // Makes the work folder when it is not there yet; false (and said) when
    // it cannot be made.
    bool ensureWorkFolder();
    void finishGeneration(const GenerationOutcome& outcome, bool closing);
    void finishCopy(const QStringList& folders, const QList<GroupsCopy>& copies, bool closing);
    void finishOpening(const EarlierPlugin& opened, bool closing);
    void showRequest(const PluginRequest& request);
    // What Generate would publish, listed again off the user-interface thread
    // shortly after the work folder changed.
    void refreshPublishing();
    void listPublishing();
    void showPublishing(bool workFolderExists, const PublishedImages& images);
    // The text of the box that tells the user that the plugin is ready.
    static QString successText(const GenerationOutcome& outcome);
    void reportFailure(const QString& message);

    AppFolders m_folders;
    DesktopServices& m_desktop;
    RandomSource& m_random;
    ProcessRunner& m_runner;
    QString m_prefix;
    BackgroundRun* m_run = nullptr;
    bool m_askingToClose = false;
    QString m_stopQuestion; // what closing the window asks while a run goes on
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_publishingTimer = nullptr;
    int m_listing = 0; // the latest listing; older ones are dropped

    // Each control's object name is the name it carries in the window's design
    // (txtPlugin_Name, vbtnGenerate, Label16, ...), not the member's: tests
    // find widgets by those names, so they stay.
    QLineEdit* m_pluginNameEdit = nullptr;
    QLineEdit* m_versionEdit = nullptr;
    QLineEdit* m_pluginUriEdit = nullptr;
    QLineEdit* m_licenseEdit = nullptr;
    QPlainTextEdit* m_descriptionEdit = nullptr;
    QLineEdit* m_authorEdit = nullptr;
    QLineEdit* m_authorUrlEdit = nullptr;
    QLineEdit* m_prefixBox = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_addImagesButton = nullptr;
    QPushButton* m_chooseImagesButton = nullptr;
    QLabel* m_publishingLabel = nullptr;
    QPushButton* m_iconButton = nullptr;
    QLabel* m_iconLabel = nullptr;
    QString m_iconFile;
    QCheckBox* m_directoryNamesCheck = nullptr;
    QGroupBox* m_brandingFrame = nullptr;
    QCheckBox* m_brandingCheck = nullptr;
    QLineEdit* m_bannerUrlEdit = nullptr;
    QLineEdit* m_bannerLinkEdit = nullptr;
    QPushButton* m_generateButton = nullptr;
    QPushButton* m_pluginPrefixButton = nullptr;
    ClickableLabel* m_quickOverviewLink = nullptr;
    ClickableLabel* m_helpLink = nullptr;
    ClickableLabel* m_suggestionsLink = nullptr;
    QLabel* m_imageNote = nullptr;
};

} // namespace corvane
