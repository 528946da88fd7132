/*
 * Turns the command line into a CliParse. One table ties each text option to the request field it
 * fills, and it drives the declaring, checking and storing of those options. Parsing ends at the
 * first problem, with its text in the result. Required options that are missing are no such
 * problem: they are collected in a list for the caller to judge. Whether a given path exists is
 * not looked at either.
 */
#include "cli/cliarguments.h"

#include "textutil/characters.h"
#include "workspace/pluginprefix.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace corvane {

namespace {

// Names the request field through a pointer to member, so that a further text option needs only
// another row in fieldOptions().
struct FieldOption
{
    QString name;
    QString description;
    QString defaultValue;
    QString PluginRequest::*field;
    // When set, a value that holds a line break is refused; only the row for description leaves it
    // off.
    bool singleLine;
    bool required = false;
};

// Takes the defaults from DefaultPluginRequest(), so that the help and the value of an option left
// out agree. The required rows have an empty default, as ParseCliArguments lists them as missing
// instead of filling them in.
QList<FieldOption> fieldOptions()
{
    const PluginRequest defaults = DefaultPluginRequest();
    return {
        {QStringLiteral("name"),
         QStringLiteral("The plugin's name (required)."),
         {},
         &PluginRequest::name,
         true,
         true},
        {QStringLiteral("description"),
         QStringLiteral("What the plugin does (required)."),
         {},
         &PluginRequest::description,
         false,
         true},
        {QStringLiteral("author"),
         QStringLiteral("Your name or brand (required)."),
         {},
         &PluginRequest::author,
         true,
         true},
        {QStringLiteral("uri"), QStringLiteral("The plugin's web address."), defaults.uri,
         &PluginRequest::uri, true},
        {QStringLiteral("plugin-version"), QStringLiteral("The plugin's version."),
         defaults.version, &PluginRequest::version, true},
        {QStringLiteral("license"), QStringLiteral("The plugin's licence."), defaults.license,
         &PluginRequest::license, true},
        {QStringLiteral("author-url"), QStringLiteral("The author's web address."),
         defaults.authorUrl, &PluginRequest::authorUrl, true},
        {QStringLiteral("banner-url"),
         QStringLiteral("Address of a banner image for the admin area (turns branding on)."),
         defaults.bannerUrl, &PluginRequest::bannerUrl, true},
        {QStringLiteral("banner-link"),
         QStringLiteral("Where the banner links to (turns branding on)."), defaults.bannerLinkTo,
         &PluginRequest::bannerLinkTo, true},
    };
}

} // namespace

// The order of the checks decides which message is given: parser errors, help, version, stray
// arguments, then the values. So --help works without the required options, but not beside an
// unknown option, which already fails in parse().
CliParse ParseCliArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Generates a WordPress plugin whose editor button inserts your images.\n"
                       "Each sub-folder of the images folder becomes one sub-menu of the button."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the program's version."));
    const QCommandLineOption images(
        QStringLiteral("images"),
        QStringLiteral("Folder whose contents (one sub-folder per image group) are copied into "
                       "the work folder."),
        QStringLiteral("DIR"));
    const QCommandLineOption open(
        QStringLiteral("open"),
        QStringLiteral("A plugin that Corvane made earlier, its ZIP or its work folder: its "
                       "prefix and every field of its plugin.php are taken from it, so that the "
                       "plugin made is its next version (the options given beside it replace "
                       "what it holds). A ZIP whose work folder is gone restores it."),
        QStringLiteral("PATH"));
    const QCommandLineOption icon(
        QStringLiteral("icon"),
        QStringLiteral("An image for the plugin's editor buttons (default: drawn from the "
                       "plugin's first image)."),
        QStringLiteral("FILE"));
    const QCommandLineOption directoryNames(
        QStringLiteral("directory-names"),
        QStringLiteral("Name files for the WordPress.org directory: publish every group folder "
                       "and image under a name that its Plugin Check accepts (the menus keep "
                       "the names as written). A plugin opened with --open keeps the setting it "
                       "was made with."));
    const QCommandLineOption branding(QStringLiteral("branding"),
                                      QStringLiteral("Show a banner in the WordPress admin area."));
    const QCommandLineOption prefix(
        QStringLiteral("prefix"),
        QStringLiteral("The plugin's code prefix, \"plugin_\" followed by digits (default: a new "
                       "random one)."),
        QStringLiteral("PREFIX"));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("Show no progress on the terminal."));
    const QCommandLineOption appFolder(
        QStringLiteral("app-folder"),
        QStringLiteral("The folder that holds template/, plugin/ and output/ (default: the "
                       "program's folder when it holds template/ and is writable; otherwise the "
                       "installed templates, and plugin/ and output/ in the user's data "
                       "folder)."),
        QStringLiteral("DIR"));

    // The help lists the options in the order in which they are added here.
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(open);
    parser.addOption(images);
    const QList<FieldOption> fields = fieldOptions();
    // Runs parallel to fields: index i means the same option in both lists, and the loops further
    // down rely on it.
    QList<QCommandLineOption> fieldSwitches;
    for (const FieldOption& field : fields) {
        QCommandLineOption option(field.name, field.description, QStringLiteral("TEXT"));
        // The default goes into the help and into the parser, so that value() yields it for an
        // option left out while isSet() stays false. Without a default, value() yields an empty
        // string.
        if (!field.defaultValue.isEmpty()) {
            option.setDescription(field.description +
                                  QStringLiteral(" Default: \"%1\".").arg(field.defaultValue));
            option.setDefaultValue(field.defaultValue);
        }
        fieldSwitches.append(option);
        parser.addOption(option);
    }
    parser.addOption(icon);
    parser.addOption(directoryNames);
    parser.addOption(branding);
    parser.addOption(prefix);
    parser.addOption(appFolder);
    parser.addOption(quiet);

    CliParse parse;
    // parse() only records an error, where process() would print it and end the program. That
    // leaves the output and the exit status to the caller.
    if (!parser.parse(arguments)) {
        parse.text = parser.errorText();
        return parse;
    }
    if (parser.isSet(help)) {
        parse.action = CliParse::Action::ShowHelp;
        parse.text = parser.helpText();
        return parse;
    }
    if (parser.isSet(version)) {
        parse.action = CliParse::Action::ShowVersion;
        // CORVANE_VERSION must expand to a plain string literal, as it is joined to the text
        // before it at compile time.
        parse.text = QStringLiteral("corvane-cli " CORVANE_VERSION);
        return parse;
    }
    // Every input is a named option. Typed without quotes, --name My Plugin sets the name to "My"
    // and leaves "Plugin" to be reported here.
    if (!parser.positionalArguments().isEmpty()) {
        parse.text =
            QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return parse;
    }

    // Only collected here, because --open, read further down, decides whether they matter. An
    // option given with an empty value counts as given.
    QStringList missing;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).required && !parser.isSet(fieldSwitches.at(i)))
            missing.append(u"--" + fields.at(i).name);
    }
    CliOptions& options = parse.options;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // When an option is given more than once, value() returns the last one.
        const QString value = parser.value(fieldSwitches.at(i));
        if (fields.at(i).singleLine && HoldsLineBreak(value)) {
            parse.text = QStringLiteral("--%1 must be a single line").arg(fields.at(i).name);
            return parse;
        }
        // Stored whether it was typed or is the default. givenFields keeps the difference, which
        // --open needs: a default must not replace what the earlier plugin holds.
        options.request.*(fields.at(i).field) = value;
        if (parser.isSet(fieldSwitches.at(i)))
            options.givenFields.append(fields.at(i).field);
    }
    // isSet() looks at presence, not content, so either banner option turns branding on by itself,
    // without --branding.
    options.request.addBranding = parser.isSet(branding) ||
                                  parser.isSet(QStringLiteral("banner-url")) ||
                                  parser.isSet(QStringLiteral("banner-link"));
    options.brandingGiven = options.request.addBranding;
    options.request.directoryNames = parser.isSet(directoryNames);
    options.openPath = parser.value(open);
    // value() is empty both when --open is left out and when its value is empty; only isSet()
    // tells them apart. Without this test, an unset shell variable as the value would start a new
    // plugin instead of the next version. From here on, a path that is not empty means that --open
    // was given.
    if (parser.isSet(open) && options.openPath.isEmpty()) {
        parse.text = QStringLiteral("--open needs the path of a plugin's ZIP or folder, not an "
                                    "empty value");
        return parse;
    }
    if (!options.openPath.isEmpty() && parser.isSet(prefix)) {
        parse.text = QStringLiteral("--prefix cannot be given with --open: the plugin keeps the "
                                    "prefix it has");
        return parse;
    }
    // The prefix later picks the work folder, so a malformed one is refused before it can become
    // part of a path.
    if (parser.isSet(prefix)) {
        const QString given = parser.value(prefix);
        if (!IsPluginPrefix(given)) {
            parse.text =
                QStringLiteral("--prefix must be \"plugin_\" followed by digits, not \"%1\"")
                    .arg(given);
            return parse;
        }
        options.request.prefix = given;
    }
    if (parser.isSet(icon)) {
        if (parser.value(icon).isEmpty()) {
            parse.text = QStringLiteral("--icon needs the path of an image");
            return parse;
        }
        // Made absolute against the current folder now, so that a later change of folder cannot
        // alter which file is meant.
        options.request.iconFile = QFileInfo(parser.value(icon)).absoluteFilePath();
    }
    // An empty value names no folder; taking it for the option left out would
    // run on another folder than the one meant.
    for (const QCommandLineOption* folder : {&images, &appFolder}) {
        if (parser.isSet(*folder) && parser.value(*folder).isEmpty()) {
            // names() gives the name without its dashes, so an empty --images value reads
            // "--images needs a folder, not an empty value".
            parse.text = QStringLiteral("--%1 needs a folder, not an empty value")
                             .arg(folder->names().constFirst());
            return parse;
        }
    }
    options.imagesFolder = parser.value(images);
    options.appFolder = parser.value(appFolder);
    options.quiet = parser.isSet(quiet);
    // An earlier plugin gives them.
    if (options.openPath.isEmpty())
        options.missingRequired = missing;
    // Set last: apart from help and version, each return above leaves the action at its initial
    // Error.
    parse.action = CliParse::Action::Generate;
    return parse;
}

} // namespace corvane
