#pragma once

#include "archive/processrunner.h"
#include "archiverstandin.h"
#include "workspace/randomsource.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace corvane::test {

// A valid image of one pixel in the format that the file name's extension
// names (png, jpg, jpeg, jpe, gif, webp, bmp, ico; for avif only its
// signature), followed by padding zero bytes: a file that Corvane publishes
// as the image its name says.
QByteArray ImageBytes(const QString& fileName, qsizetype padding = 0);

// Writes bytes to a file, creating its folders; fails the test on error.
void writeFile(const QString& path, const QByteArray& bytes);
// Writes ImageBytes(path) to path: an empty file for a name that is not an image's.
void writeImage(const QString& path, qsizetype padding = 0);

// Every file under folder (links and hidden files too, folders entered unless
// they are links), relative to it, in name order.
QStringList FilesUnder(const QString& folder);

QByteArray readFile(const QString& path);

// Whether process pid runs no more: gone, or a zombie that nobody has reaped yet.
bool processGone(qint64 pid);

// What the fake archiver (fakearchiver.cpp) plays.
enum class FakeArchiverMode {
    Succeed, // ends with status 0
    Hang,    // writes junk to the archive, its process id to PATH.pid, then waits
    Die,     // writes junk to the archive, then ends as a killed process does
};

// Puts the fake archiver into folder under the name Corvane looks for (7za,
// 7za.exe on Windows), playing mode; returns its path.
QString installFakeArchiver(const QString& folder, FakeArchiverMode mode);

// The project's own source and ready application folders (set by CTest).
QString sourceDir();
QString builtAppDir();

// A throw-away application folder with template/, plugin/ and output/.
class TempAppFolder
{
public:
    TempAppFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString templateFile(const QString& name) const;
    QString workFolder(const QString& prefix) const;
    QString outputFolder() const;

    // Copies the shipped template set of the repository into template/.
    void installShippedTemplates() const;
    void writeTemplate(const QString& name, const QByteArray& text) const;

private:
    QTemporaryDir m_dir;
};

// Plays a process: records each call and answers through a handler, by
// default as a successful 7za that writes the archive asked for.
class FakeProcessRunner final : public ProcessRunner
{
public:
    std::function<ProcessResult(const ProcessCall&, const StopRequest&)> handler;
    QList<ProcessCall> calls;
    QStringList askedNames; // what the calls asked an archiver to pack

    ProcessResult run(const ProcessCall& call, const StopRequest& stop) override;
};

// Draws the given values in turn, then repeats the last one.
class FixedDraws final : public RandomSource
{
public:
    explicit FixedDraws(QList<float> values) : m_values(std::move(values)) {}
    float draw() override;

private:
    QList<float> m_values;
    qsizetype m_next = 0;
};

} // namespace corvane::test
