// Times the generation stages whose cost grows with the number of images, on
// image libraries that bench/makelibrary.py wrote into application folders.
//
//   corvane-bench-stages --library=LABEL=APPFOLDER ... --prefix=PREFIX [benchmark flags]
//
// Every library is an application folder whose work folder for PREFIX holds
// the image groups. A library with a single group also gets a growth series
// of that group's menu, from an eighth of its files to all of them.

#include "emptyarchiverunner.h"
#include "generator/generation.h"
#include "generator/groupmenu.h"
#include "generator/imageentry.h"
#include "generator/publishedimages.h"
#include "generator/templatefile.h"
#include "previews/previews.h"
#include "textutil/stringtransforms.h"
#include "textutil/textbuffer.h"
#include "textutil/textfile.h"
#include "workspace/appfolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace corvane;

namespace {

// One library with what the stages read. prepare() fills it once; afterwards the stages see it
// only through const pointers. groups, files and the lists in previews run in parallel: index g
// means the same group in each.
struct Library
{
    Library(QString libraryLabel, const QString& appFolder, QString workPrefix)
        : label(std::move(libraryLabel)), folders(appFolder), prefix(std::move(workPrefix))
    {
    }

    QString label;
    AppFolders folders;
    QString prefix;
    QStringList groups;
    QList<QStringList> files; // one list per group, as the listing gives it
    PreviewSet previews;      // what the previews stage gives for them
    QString menuTemplate;
    QString preparedScript; // buttons.js up to the menus
    QString finishedScript;
    qsizetype imageCount = 0;

    // Looked up again each time, as each generation does.
    PreviewPlace previewPlace() const
    {
        return FindPreviewFolder(folders.workFolder(prefix), folders.previewManifest(prefix));
    }
};

bool fail(const QString& message)
{
    std::fprintf(stderr, "corvane-bench-stages: %s\n", qPrintable(message));
    return false;
}

// Only ever clears ok, never sets it, so one flag can gather several loads: the caller starts it
// at true and tests it after the last.
QString loadTemplate(const Library& library, const QString& name, bool& ok)
{
    TextBuffer buffer;
    const IoResult loaded = LoadTemplate(buffer, library.folders.templateFile(name));
    if (!loaded.ok())
        ok = fail(loaded.message());
    return buffer.text();
}

QString joinedMenus(const Library& library, qsizetype fileLimit)
{
    QString menus;
    for (qsizetype g = 0; g < library.groups.size(); ++g) {
        const QStringList& files = library.files.at(g);
        // The limit applies to each group by itself, and first(n) must not ask for more than a
        // list holds. With groups of 30 and 50 files, a limit of 80 gives 30 and 50, so the total
        // image count means every file; a limit of 40 gives 30 and 40.
        const qsizetype n = std::min(fileLimit, files.size());
        // May be empty for a group, where the other lists hold one entry per file; first(n) on it
        // would then be out of range, so it is passed on as it is.
        const QStringList& media = library.previews.mediaPreviews.at(g);
        if (g > 0)
            menus += kLineBreak;
        menus += BuildGroupMenu(library.menuTemplate, library.groups.at(g), files.first(n),
                                library.previews.previews.at(g).first(n),
                                library.previews.sizes.at(g).first(n),
                                media.isEmpty() ? media : media.first(n));
    }
    return menus;
}

// Everything that the benchmarks take as given is read once, up front, so that
// each benchmark times its own stage only.
bool prepare(Library& library)
{
    PublishedImages listed = ListPluginImages(library.folders, library.prefix);
    if (!listed.result.ok())
        return fail(listed.result.message());
    if (listed.groups.isEmpty())
        return fail(QStringLiteral("no image groups in %1")
                        .arg(library.folders.workFolder(library.prefix)));
    QList<ImageGroup> groups;
    for (PublishedGroup& group : listed.groups) {
        // The count and the copies are taken before the moves below, which leave the group's name
        // and files unspecified.
        library.imageCount += group.files.size();
        library.groups.append(group.name);
        library.files.append(group.files);
        groups.append({std::move(group.name), std::move(group.files)});
    }
    library.previews = MakePreviews(library.previewPlace(), groups);
    if (!library.previews.result.ok())
        return fail(library.previews.result.message());
    bool ok = true;
    library.menuTemplate = loadTemplate(library, QStringLiteral("menu_repeater.txt"), ok);
    QString script = loadTemplate(library, QStringLiteral("buttons.js"), ok);
    // Prefix and name go in ahead of the menus, so these two replacements never scan menu text,
    // and the Menus stage is left with a single replacement to time.
    script = ReplaceAll(script, QStringLiteral("#PLUGIN_PREFIX#"), library.prefix);
    library.preparedScript = ReplaceAll(script, QStringLiteral("#PLUGIN_NAME#"), library.label);
    // Built last, since joinedMenus() reads the groups, files, previews and template set above. A
    // failed template load does not stop this step; ok carries it to the return.
    library.finishedScript = ReplaceAll(library.preparedScript, QStringLiteral("#REPEATER_MENU#"),
                                        joinedMenus(library, library.imageCount));
    return ok;
}

// Called after the timed loop, when iterations() is final: 10 rounds over 2,000 images make 20,000
// items, while the counter shows the plain 2,000.
void countImages(benchmark::State& state, qsizetype images)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * images);
    state.counters["images"] = static_cast<double>(images);
}

void listing(benchmark::State& state, const Library* library)
{
    for (auto _ : state) {
        PublishedImages listed = ListPluginImages(library->folders, library->prefix);
        benchmark::DoNotOptimize(listed);
    }
    countImages(state, library->imageCount);
}

// Deciding which images need a preview of their own and making those that
// are missing; after its first round every source's stamp is compared with
// the record, as in a second generation.
void previews(benchmark::State& state, const Library* library)
{
    // Assembled before the loop, so that building the list is not timed, whereas looking up the
    // preview folder is.
    QList<ImageGroup> groups;
    for (qsizetype g = 0; g < library->groups.size(); ++g)
        groups.append({library->groups.at(g), library->files.at(g)});
    for (auto _ : state) {
        const PreviewSet set = MakePreviews(library->previewPlace(), groups);
        if (!set.result.ok())
            state.SkipWithError(qPrintable(set.result.message()));
        benchmark::DoNotOptimize(set);
    }
    countImages(state, library->imageCount);
}

void rows(benchmark::State& state, const Library* library)
{
    for (auto _ : state) {
        for (qsizetype g = 0; g < library->files.size(); ++g) {
            const QStringList& files = library->files.at(g);
            const QStringList& previews = library->previews.previews.at(g);
            const QStringList& media = library->previews.mediaPreviews.at(g);
            for (qsizetype f = 0; f < files.size(); ++f) {
                QString row;
                // A group without media previews passes a null view, as indexing its empty list
                // would be out of range.
                AppendImageEntry(row, files.at(f), previews.at(f),
                                 library->previews.sizes.at(g).at(f),
                                 media.isEmpty() ? QStringView() : QStringView(media.at(f)));
                benchmark::DoNotOptimize(row);
            }
        }
    }
    countImages(state, library->imageCount);
}

void menus(benchmark::State& state, const Library* library)
{
    for (auto _ : state) {
        QString script = ReplaceAll(library->preparedScript, QStringLiteral("#REPEATER_MENU#"),
                                    joinedMenus(*library, library->imageCount));
        benchmark::DoNotOptimize(script);
    }
    countImages(state, library->imageCount);
}

// The text is set once before the loop, so a round costs only the save. Every round after the
// first saves over the file of the round before, and the file is removed once the loop ends.
void writing(benchmark::State& state, const Library* library)
{
    TextBuffer buffer;
    buffer.setText(library->finishedScript);
    // Beside the work folder, on the same file system: a buttons.js that the
    // generation did not write would stop the next run.
    const QString path = library->folders.appFolder() + u"/bench-writing-buttons.js";
    for (auto _ : state) {
        if (const IoResult saved = SaveTextFile(buffer, path); !saved.ok())
            state.SkipWithError(qPrintable(saved.message()));
    }
    QFile::remove(path);
    countImages(state, library->imageCount);
}

// Runs the whole of GeneratePlugin() in each round. The request takes only the label and prefix
// from the library, not the lists and scripts that prepare() read.
void generation(benchmark::State& state, const Library* library)
{
    PluginRequest request;
    request.name = QStringLiteral("Bench Pack ") + library->label;
    request.uri = QStringLiteral("http://www.example.com/");
    request.description = QStringLiteral("Synthetic images for the benchmarks.");
    request.version = QStringLiteral("1.0");
    request.author = QStringLiteral("Corvane");
    request.authorUrl = QStringLiteral("http://www.example.com/");
    request.license = QStringLiteral("GPL");
    request.prefix = library->prefix;
    bench::EmptyArchiveRunner runner;
    for (auto _ : state) {
        const GenerationOutcome outcome = GeneratePlugin(request, library->folders, runner);
        if (outcome.status != GenerationOutcome::Status::Done)
            state.SkipWithError(qPrintable(outcome.message));
    }
    countImages(state, library->imageCount);
}

// Registered only for a library with one group, because joinedMenus() limits each group
// separately: with two groups a range of 100 could build 200 entries while 100 were counted.
void groupMenuGrowth(benchmark::State& state, const Library* library)
{
    const qsizetype files = state.range(0);
    for (auto _ : state) {
        QString menu = joinedMenus(*library, files);
        benchmark::DoNotOptimize(menu);
    }
    state.SetComplexityN(files);
    countImages(state, files);
}

// Names such as Listing/LABEL let a benchmark filter pick a stage or a library. The benchmarks
// keep the pointer, so the library must stay alive at the same address until they have run.
void registerStages(const Library* library)
{
    const std::string label = library->label.toStdString();
    using Stage = void (*)(benchmark::State&, const Library*);
    const std::pair<const char*, Stage> stages[] = {
        {"Listing", listing}, {"Previews", previews}, {"Rows", rows},
        {"Menus", menus},     {"Writing", writing},   {"Generation", generation},
    };
    for (const auto& [name, stage] : stages) {
        benchmark::RegisterBenchmark((std::string(name) + '/' + label).c_str(), stage, library)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    if (library->groups.size() == 1) {
        // Whole-number division: 1,000 images give runs of 125, 250, 500 and 1,000 files, over
        // which a linear cost is fitted.
        const int64_t all = library->imageCount;
        benchmark::RegisterBenchmark(("GroupMenuGrowth/" + label).c_str(), groupMenuGrowth, library)
            ->Args({all / 8})
            ->Args({all / 4})
            ->Args({all / 2})
            ->Args({all})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Complexity(benchmark::oN);
    }
}

} // namespace

// Prepares and registers every library before the first benchmark runs. Returns 2 for a bad
// command line and 1 for a library that cannot be prepared; in both cases nothing is timed.
int main(int argc, char* argv[])
{
    // Takes the benchmark library's own flags out of argv; it has to come first, or the loop below
    // would reject them as unknown.
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);

    QString prefix;
    QList<std::pair<QString, QString>> requested;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.startsWith(u"--prefix=")) {
            prefix = argument.sliced(9);
            continue;
        }
        // Searching from 10 skips the '=' that ends "--library=". For --library=big=/tmp/a the
        // next one is at 13, which gives the label "big" (3 characters) and the folder from 14 on.
        // Only this '=' splits, so a folder's path may contain more.
        const qsizetype equals = argument.indexOf(u'=', 10);
        if (!argument.startsWith(u"--library=") || equals < 0) {
            fail(QStringLiteral("unknown argument %1").arg(argument));
            return 2;
        }
        requested.append({argument.sliced(10, equals - 10), argument.sliced(equals + 1)});
    }
    if (prefix.isEmpty() || requested.isEmpty()) {
        fail(QStringLiteral("give --prefix=PREFIX and at least one --library=LABEL=APPFOLDER"));
        return 2;
    }

    // Held by pointer, since the registered benchmarks keep raw addresses: the vector may move its
    // elements as it grows, but not the libraries they point to.
    std::vector<std::unique_ptr<Library>> libraries;
    for (const auto& [label, appFolder] : requested) {
        auto library = std::make_unique<Library>(label, appFolder, prefix);
        if (!prepare(*library))
            return 1;
        registerStages(library.get());
        libraries.push_back(std::move(library));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
