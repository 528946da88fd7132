#pragma once

#include "generator/appfolders.h"
#include "generator/desktopservices.h"
#include "generator/generation.h"
#include "generator/pluginrequest.h"
#include "generator/processrunner.h"
#include "textutil/randomsource.h"

#include <QFuture>
#include <QWidget>
#include <memory>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace corvane {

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

private:
    void Form_Load();
    void cmdOpenImagesFolder_Click();
    void Label13_Click();
    void Label16_Click();
    void Label3_Click();
    void txtBanner_url_Change();
    void txtBanner_linkto_Change();
    void vbtnGenerate_Click();
    void cmdPluginPrefix_Click();

    void buildControls();
    QWidget* buildBanner();
    QGridLayout* buildDetailsStep();
    void addImagesStep(QVBoxLayout& steps);
    void addBrandingStep(QVBoxLayout& steps);
    void addGenerateStep(QVBoxLayout& steps);
    void buildHolderFrame();
    void arrangeFocusOrder();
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

    QLineEdit* txtPlugin_Name = nullptr;
    QLineEdit* txtPlugin_Version = nullptr;
    QLineEdit* txtPlugin_Uri = nullptr;
    QLineEdit* txtPlugin_License = nullptr;
    QPlainTextEdit* txtPlugin_Description = nullptr;
    QLineEdit* txtPlugin_Author = nullptr;
    QLineEdit* txtPlugin_AuthorUrl = nullptr;
    QPushButton* cmdOpenImagesFolder = nullptr;
    QGroupBox* frBranding = nullptr;
    QCheckBox* chkAddBranding = nullptr;
    QLineEdit* txtBanner_url = nullptr;
    QLineEdit* txtBanner_linkto = nullptr;
    QPushButton* vbtnGenerate = nullptr;
    QPushButton* cmdPluginPrefix = nullptr;
};

} // namespace corvane
