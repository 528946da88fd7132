#pragma once

#include "archive/processrunner.h"
#include "generator/generation.h"
#include "generator/pluginrequest.h"
#include "ui/desktopservices.h"
#include "workspace/appfolders.h"
#include "workspace/randomsource.h"

#include <QFuture>
#include <QWidget>
#include <memory>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace corvane {

class ClickableLabel;
class GenerationProgress;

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

    // The prefix that names the work folder; never shown in the window.
    const QString& currentPrefix() const { return m_prefix; }

    // The request as the inputs stand now.
    PluginRequest request() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initialise();
    void onAddImagesClicked();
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
    GenerationProgress& progress();
    void applyTextColours();
    void finishGeneration(const GenerationOutcome& outcome);
    // The text of the box that tells the user that the plugin is ready.
    static QString successText(const GenerationOutcome& outcome);
    void reportFailure(const QString& message);

    AppFolders m_folders;
    DesktopServices& m_desktop;
    RandomSource& m_random;
    ProcessRunner& m_runner;
    QString m_prefix;
    QFuture<GenerationOutcome> m_generation;
    std::shared_ptr<StopRequest> m_stop;
    GenerationProgress* m_progress = nullptr;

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
    QPushButton* m_addImagesButton = nullptr;
    QPushButton* m_iconButton = nullptr;
    QLabel* m_iconLabel = nullptr;
    QString m_iconFile;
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
