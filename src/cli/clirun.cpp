/*
 * Carries out one call of the program, from its arguments to its exit status. RunCli answers help,
 * version and argument errors itself and gives the rest to a Run. That checks the paths, opens an
 * earlier plugin if one is named, settles the prefix, locks the work folder, copies the images
 * into it, generates the plugin and reports. A step that can end the run returns an optional exit
 * status, where empty means go on. Messages and the result leave by separate calls, so that a
 * script can read the result alone.
 */
#include "cli/clirun.h"

#include "archive/uploadlimit.h"
#include "cli/cliarguments.h"
#include "generator/addresshint.h"
#include "generator/earlierplugin.h"
#include "generator/generation.h"
#include "generator/publishedimages.h"
#include "generator/publishingnote.h"
#include "workspace/groupcopy.h"
#include "workspace/pluginprefix.h"
#include "workspace/workfolderlock.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace corvane {

namespace {

// Follows messages about the arguments themselves, not failures of the work.
const QString kUsageHint = QStringLiteral("Try 'corvane-cli --help' for more information.");

// Each line of a message names the program that says it.
QString prefixed(const QString& message)
{
    QStringList lines = message.split(u'\n');
    for (QString& line : lines)
        line.prepend(QStringLiteral("corvane-cli: "));
    return lines.join(u'\n');
}

// The run's stages, as progress lines for a watching reader.
class ProgressLines final : public ProgressReport
{
public:
    explicit ProgressLines(CliOutput& output) : m_output(output) {}
    // The stage "copying the images folder" is shown as "corvane-cli: copying the images folder…".
    void stage(const QString& what) override { m_output.showProgress(prefixed(what + u'…')); }

private:
    CliOutput& m_output;
};

// One generation from the options the command line gave.
class Run
{
public:
    // The options come by a reference that is not const because m_request refers into them: the
    // prefix and the fields of an earlier plugin are written there. An empty appFolder selects the
    // folders that the context brings.
    Run(const CliContext& context, CliOptions& options)
        : m_context(context), m_options(options), m_request(options.request),
          m_imagesFolder(options.imagesFolder), m_progressLines(context.output),
          m_progress(options.quiet ? ProgressReport::none() : m_progressLines),
          m_folders(options.appFolder.isEmpty()
                        ? context.programFolders
                        : AppFolders(QFileInfo(options.appFolder).absoluteFilePath()))
    {
    }

    int run();

private:
    int fail(const QString& message, int status) const;
    int usageError(const QString& message) const;
    void note(const QString& line) const;
    // A run that was stopped or failed leaves no half-made work folder of its own.
    int abandon(const QString& message, int status) const;
    int stopped() const;
    // Takes the prefix and fields of the earlier plugin that --open names;
    // the exit status when the run cannot go on.
    std::optional<int> openEarlierPlugin();
    // Copies the images folder into the work folder, or checks that the work
    // folder is there; the exit status when the run cannot go on.
    std::optional<int> fillWorkFolder();
    // Takes the work folder for this run, for the rest of it.
    std::optional<int> lockWorkFolder();
    int report(const GenerationOutcome& outcome) const;

    // Context and options are not copied, so both must outlive the run.
    const CliContext& m_context;
    const CliOptions& m_options;
    // The same object as m_options.request: a change shows through both names.
    PluginRequest& m_request;
    const QString m_imagesFolder;
    // Must stay declared before m_progress, which may refer to it, as members are initialised in
    // the order of their declaration.
    ProgressLines m_progressLines;
    ProgressReport& m_progress;
    const AppFolders m_folders;
    // Empty until run() has settled the prefix.
    QString m_workFolder;
    // True only when the folder was not there before this run. abandon() deletes on the strength
    // of it, so a folder with earlier work is kept.
    bool m_createdWorkFolder = false;
    // A member, so that it lasts as long as the Run, through generation and report.
    std::optional<WorkFolderLock> m_lock;
};

// Hands the status back so that callers can write "return fail(...)", whether they return an int
// or an optional one.
int Run::fail(const QString& message, int status) const
{
    m_context.output.writeMessage(prefixed(message));
    return status;
}

// The hint is added after prefixed(), so its line does not carry the program's name.
int Run::usageError(const QString& message) const
{
    m_context.output.writeMessage(prefixed(message) + u'\n' + kUsageHint);
    return kCliRefused;
}

// An empty line prints nothing, so callers can pass on a note without testing whether there is
// one.
void Run::note(const QString& line) const
{
    if (!line.isEmpty())
        m_context.output.writeMessage(prefixed(line));
}

// A work folder that was there before the run stays as the run left it.
int Run::abandon(const QString& message, int status) const
{
    if (m_createdWorkFolder)
        QDir(m_workFolder).removeRecursively();
    return fail(message, status);
}

// Serves the three steps that can notice a stop: opening, copying and generating. During opening
// no work folder is marked as created yet, so nothing is removed then.
int Run::stopped() const
{
    return abandon(
        QStringLiteral("Stopped by %1; nothing was published").arg(m_context.stop.name()),
        m_context.stop.exitStatus());
}

// The lock goes by the prefix, so run() must have settled that first.
std::optional<int> Run::lockWorkFolder()
{
    m_lock.emplace(WorkFolderLock::take(m_folders, m_request.prefix));
    if (!m_lock->held())
        return fail(m_lock->result().message(), kCliFailed);
    return std::nullopt;
}

// Without an images folder, the work folder is only locked and used as it stands. With one, the
// order matters: the refusals and the template check come first, then the lock, and only then the
// copying.
std::optional<int> Run::fillWorkFolder()
{
    if (m_imagesFolder.isEmpty()) {
        // A plain file of that name does not count as a work folder.
        if (QFileInfo(m_workFolder).isDir())
            return lockWorkFolder();
        return fail(QStringLiteral("The work folder %1 does not exist: give --images DIR, or the "
                                   "--prefix of a work folder that holds your image groups")
                        .arg(DisplayPath(m_workFolder)),
                    kCliFailed);
    }
    if (const QString refusal = ImagesFolderRefusal(m_imagesFolder, m_folders); !refusal.isEmpty())
        return fail(refusal, kCliRefused);
    // Before anything is copied: a run without its templates would fail at
    // the end, and an application folder that is not there would be made.
    const QString templates = QDir::cleanPath(m_folders.templateFile(QString()));
    if (!QFileInfo(templates).isDir()) {
        return fail(QStringLiteral("Cannot find the templates: the folder %1 does not exist")
                        .arg(DisplayPath(templates)),
                    kCliFailed);
    }
    // Locked before the next line looks at the folder, so that another run under the same lock
    // cannot make it between that look and the copying.
    if (const std::optional<int> ended = lockWorkFolder())
        return ended;
    // Has to be noted before the copying, after which the folder's existence no longer tells
    // whether this run made it.
    m_createdWorkFolder = !QFileInfo::exists(m_workFolder);
    m_progress.stage(QStringLiteral("copying the images folder"));
    // The work folder's groups become the images folder's: what it no longer
    // holds is not published in the next version either.
    const GroupsCopy copy =
        CopyGroups(m_imagesFolder, m_workFolder, GroupSync::Mirror, m_context.stop.request(),
                   PluginPreviewFolder(m_folders, m_request.prefix));
    // Tested before the result, so that a cancelled copy ends with the exit status of the stop,
    // not as a failed copy.
    if (copy.stopped)
        return stopped();
    if (!copy.result.ok())
        return abandon(copy.result.message(), kCliFailed);
    note(NotCopiedNote(copy.skipped));
    note(RemovedGroupsNote(copy.removed));
    return std::nullopt;
}

// Only Done gets past the switch; the other statuses end the run and clean up. Everything told
// after it is a message, except the archive's path, which is the one result.
int Run::report(const GenerationOutcome& outcome) const
{
    switch (outcome.status) {
    case GenerationOutcome::Status::Refused:
        return abandon(outcome.message, kCliRefused);
    case GenerationOutcome::Status::Failed:
        return abandon(outcome.message, kCliFailed);
    case GenerationOutcome::Status::Stopped:
        return stopped();
    case GenerationOutcome::Status::Done:
        break;
    }
    note(NoGroupsNote(outcome.groupCount));
    note(LeftOutNote(outcome.leftOut));
    note(UndecodableNote(outcome.undecodableImages));
    note(TooLargeNote(outcome.tooLargeImages));
    note(RefusedNote(outcome.refused));
    note(EmptiedAddressNote(outcome.emptiedAddresses));
    note(KeptArchiveNote(outcome.keptArchive, outcome.keptArchiveHolds, outcome.archivePath));
    note(QStringLiteral("The plugin's prefix is %1: give --prefix %1 again, or --open with this "
                        "ZIP, to make its next version, which WordPress installs over this one.")
             .arg(m_request.prefix));
    const QString archive = DisplayPath(outcome.archivePath);
    // An archive of exactly kCommonUploadLimit bytes draws no warning.
    if (QFileInfo(outcome.archivePath).size() > kCommonUploadLimit)
        note(u"Warning: " + LargeArchiveAdvice(archive));
    // Ends in fail(), not abandon(): the plugin is finished, so its work folder must stay even
    // when its path cannot be told.
    if (!m_context.output.writeResult(archive)) {
        return fail(QStringLiteral("The plugin is in %1, but its path could not be written to "
                                   "the standard output")
                        .arg(archive),
                    kCliFailed);
    }
    return 0;
}

// Starts from the earlier plugin's request, lays the given options over it and then replaces
// m_request as a whole. The prefix stays the plugin's own, as the parser refuses --prefix beside
// --open.
std::optional<int> Run::openEarlierPlugin()
{
    m_progress.stage(QStringLiteral("opening the earlier plugin"));
    const EarlierPlugin opened = OpenEarlierPlugin(m_options.openPath, m_folders, m_context.runner,
                                                   m_context.stop.request());
    switch (opened.status) {
    case EarlierPlugin::Status::Refused:
        return fail(opened.message, kCliRefused);
    case EarlierPlugin::Status::Failed:
        return fail(opened.message, kCliFailed);
    case EarlierPlugin::Status::Stopped:
        return stopped();
    case EarlierPlugin::Status::Opened:
        break;
    }
    // What the command line gives replaces what the plugin holds.
    PluginRequest request = opened.request;
    // Only typed options are copied. Copying every field would let the default version, for one,
    // replace the version that the plugin holds.
    for (QString PluginRequest::*field : m_options.givenFields)
        request.*field = m_request.*field;
    // Branding has no entry in givenFields, so it has a flag of its own. The command line can turn
    // it on for an opened plugin, but not off.
    if (m_options.brandingGiven)
        request.addBranding = true;
    // Switches turn on; the plugin's own setting stands otherwise.
    request.directoryNames = request.directoryNames || m_request.directoryNames;
    // Empty means that --icon was left out, as the parser refuses an empty value.
    if (!m_request.iconFile.isEmpty())
        request.iconFile = m_request.iconFile;
    // Must come after the merging, which still reads the typed values from m_request.
    m_request = request;
    note(NotCopiedNote(opened.skipped));
    QString where;
    switch (opened.workFolder) {
    case EarlierPlugin::WorkFolder::Itself:
        where = QStringLiteral("its work folder");
        break;
    case EarlierPlugin::WorkFolder::Restored:
        where = QStringLiteral("its work folder %1, restored from it")
                    .arg(DisplayPath(m_folders.workFolder(request.prefix)));
        break;
    case EarlierPlugin::WorkFolder::Kept:
        where = QStringLiteral("its work folder %1, as it was")
                    .arg(DisplayPath(m_folders.workFolder(request.prefix)));
        break;
    }
    // Name and version are read from opened.request, so they are the ones the plugin had before
    // any option replaced them. All values go in by a single arg() call, so that a "%1" inside a
    // plugin's name is left as it is.
    note(QStringLiteral("Opened %1 (%2, version %3) from %4, with %5")
             .arg(request.prefix,
                  opened.request.name.isEmpty() ? QStringLiteral("no name yet")
                                                : u'"' + opened.request.name + u'"',
                  opened.request.version, DisplayPath(m_options.openPath), where));
    return std::nullopt;
}

// The steps build on each other: the earlier plugin is opened before the request is judged, and
// the work folder's path needs the final prefix.
int Run::run()
{
    // A folder that is not there is a mistake in the command line, told
    // before anything is looked at.
    if (!m_imagesFolder.isEmpty() && !QFileInfo(m_imagesFolder).isDir()) {
        return usageError((QFileInfo::exists(m_imagesFolder)
                               ? QStringLiteral("--images: %1 is not a folder")
                               : QStringLiteral("--images: %1 does not exist"))
                              .arg(DisplayPath(m_imagesFolder)));
    }
    // A ZIP and a folder are both accepted here, so existence is enough, unlike for --images.
    if (!m_options.openPath.isEmpty() && !QFileInfo::exists(m_options.openPath))
        return usageError(
            QStringLiteral("--open: %1 does not exist").arg(DisplayPath(m_options.openPath)));
    if (!m_options.openPath.isEmpty()) {
        // Needed this early because opening a ZIP can restore its work folder.
        if (const IoResult created = m_folders.createDataFolders(); !created.ok())
            return fail(created.message(), kCliFailed);
        if (const std::optional<int> ended = openEarlierPlugin())
            return *ended;
    }
    // Comes after the merging, so it judges the request that will be generated, not just what was
    // typed.
    if (const QString refusal = RequestRefusal(m_request); !refusal.isEmpty())
        return fail(refusal, kCliRefused);
    // Without --open this is the first call, made only once the request is accepted, so that a
    // refused one creates no folders.
    if (const IoResult created = m_folders.createDataFolders(); !created.ok())
        return fail(created.message(), kCliFailed);
    if (m_request.prefix.isEmpty())
        m_request.prefix = NewPluginPrefix(m_context.random, m_folders.pluginFolder());
    m_workFolder = m_folders.workFolder(m_request.prefix);
    if (const std::optional<int> ended = fillWorkFolder())
        return *ended;
    return report(GeneratePlugin(m_request, m_folders, m_context.runner, m_context.stop.request(),
                                 m_progress));
}

} // namespace

// Returns 0 for help, version and a finished plugin, and kCliRefused for arguments that cannot be
// used.
int RunCli(const QStringList& arguments, const CliContext& context)
{
    CliParse parse = ParseCliArguments(arguments);
    switch (parse.action) {
    case CliParse::Action::ShowHelp:
    case CliParse::Action::ShowVersion:
        // Help and version are what the user asked for, so they go out as the result, and failing
        // to write them is a failure of the call.
        if (!context.output.writeResult(parse.text)) {
            context.output.writeMessage(
                prefixed(QStringLiteral("Cannot write to the standard output")));
            return kCliFailed;
        }
        return 0;
    case CliParse::Action::Error:
        context.output.writeMessage(prefixed(parse.text) + u'\n' + kUsageHint);
        return kCliRefused;
    case CliParse::Action::Generate:
        break;
    }
    if (const QStringList& missing = parse.options.missingRequired; !missing.isEmpty()) {
        // One name stands alone, two give "--name and --author", three give "--name, --description
        // and --author".
        const QString named =
            missing.size() == 1
                ? missing.first()
                : QStringList(missing.first(missing.size() - 1)).join(QStringLiteral(", ")) +
                      u" and " + missing.last();
        context.output.writeMessage(
            prefixed((missing.size() == 1 ? QStringLiteral("missing the required option ")
                                          : QStringLiteral("missing the required options ")) +
                     named) +
            u'\n' + kUsageHint);
        return kCliRefused;
    }
    // The Run keeps references into parse.options, so parse has to live until run() returns.
    return Run(context, parse.options).run();
}

} // namespace corvane
