/*
 * Checks the text helpers of the corvane namespace against fixed inputs and results: replacing,
 * filling placeholders, capitalizing, escaping for scripts, and reading, saving and probing files.
 * The string tests are table driven: a _data slot fills rows, and Qt Test runs the slot of the
 * same name once per row, which fetches the columns by name and type. The file tests work inside a
 * QTemporaryDir of their own, removed when the slot returns, so they share no files. Saved text is
 * compared as raw bytes, because line ends and encoding are part of the result.
 */
#include "testsupport.h"
#include "textutil/characters.h"
#include "textutil/placeholders.h"
#include "textutil/stringtransforms.h"
#include "textutil/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

// Holds no fields, so a slot can be run singly by name. Qt Test finds the tests through the
// private slots section; a slot whose name ends in _data is not a test itself but supplies the
// rows of its namesake.
class TestTextUtil : public QObject
{
    Q_OBJECT

private slots:
    void replaceAll_data();
    void replaceAll();
    void fillPlaceholders_data();
    void fillPlaceholders();
    void capitalizeWords_data();
    void capitalizeWords();
    void escaping_data();
    void escaping();
    void onOneLine_data();
    void onOneLine();

    void readKeepsTextOnFailure();
    void readRefusesWhatIsNotText_data();
    void readRefusesWhatIsNotText();
    void saveTextFile_data();
    void saveTextFile();
    void textWrittenInPieces_data();
    void textWrittenInPieces();
    void uncommittedWriterKeepsTheOlderFile();
    void saveFailsIntoMissingFolder();
    void saveReplacesALinkInsteadOfItsTarget();
    void readDecodesUtf8();
    void pathExists();
};

void TestTextUtil::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("value");
    // The mode travels as a plain int and is cast to CompareMode in the test. The rows rely on 0
    // being the exact comparison and 1 the one that ignores case, so renumbering the enum would
    // break them.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");

    // Matches are taken from the left and do not overlap: the first two letters of "aaa" become
    // "b", the single "a" left over is too short to match, and the result is "ba", not "ab".
    QTest::newRow("no overlap") << u"aaa"_s << u"aa"_s << u"b"_s << 0 << u"ba"_s;
    // The search goes on behind the inserted text. Looking into the new "bb" again would find
    // another "b" each time and not come to an end.
    QTest::newRow("inserted not searched") << u"abc"_s << u"b"_s << u"bb"_s << 0 << u"abbc"_s;
    QTest::newRow("exact misses case") << u"ABC"_s << u"b"_s << u"x"_s << 0 << u"ABC"_s;
    QTest::newRow("ignore case") << u"ABC"_s << u"b"_s << u"x"_s << 1 << u"AxC"_s;
    QTest::newRow("remove") << u"my-group"_s << u"-"_s << QString() << 0 << u"mygroup"_s;
    QTest::newRow("empty text") << QString() << u"aa"_s << u"b"_s << 0 << QString();
    // An empty search text would match at each position; it has to count as no match, so the text
    // comes back unchanged.
    QTest::newRow("empty find") << u"abc"_s << QString() << u"x"_s << 0 << u"abc"_s;
    // The value contains the search text itself, once per match: two markers in, two bracketed
    // markers out, with no second round of brackets.
    QTest::newRow("value holds find")
        << u"#A# #A#"_s << u"#A#"_s << u"[#A#]"_s << 0 << u"[#A#] [#A#]"_s;
    QTest::newRow("marker any case")
        << u"x#linebreak#y"_s << u"#LINEBREAK#"_s << u"\r\n"_s << 1 << u"x\r\ny"_s;
}

void TestTextUtil::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, value);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceAll(text, find, value, static_cast<CompareMode>(mode)), expected);
}

void TestTextUtil::fillPlaceholders_data()
{
    // The table, in pass order: #E# becomes "", #A# becomes "#B#", #B# becomes
    // "b", #C# becomes "".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The "#B#" that #A# leaves behind must survive the later #B# pass, while the "#B#" of the
    // input becomes "b" and #C# vanishes: x, #B#, y, b, z.
    QTest::newRow("each placeholder") << u"x#A#y#B#z#C#"_s << u"x#B#yb"_s + u"z"_s;
    QTest::newRow("inserted text never searched") << u"#A##A#"_s << u"#B##B#"_s;
    QTest::newRow("every occurrence") << u"#B#-#B#-#B#"_s << u"b-b-b"_s;
    // None of the three is an entry: #D# is not in the table, #b# differs in case, and #A lacks
    // its closing sign.
    QTest::newRow("unknown kept") << u"#D# #b# #A"_s << u"#D# #b# #A"_s;
    // #D# is no entry, so its closing sign is still free to open #B#: "#D" stays and "b" follows.
    QTest::newRow("closing sign opens the next") << u"#D#B#"_s << u"#Db"_s;
    QTest::newRow("lone signs") << u"# ## ###"_s << u"# ## ###"_s;
    // Two placeholders that share a "#": the earlier pass takes it, wherever
    // its placeholder stands in the text.
    QTest::newRow("shared sign, earlier pass first") << u"#A#B#"_s << u"#B#B#"_s;
    // The #A# pass runs before #B# and takes the last three characters. What is left is "#B", no
    // longer a placeholder, and the inserted "#B#" may not lend it a sign; so "#B" and "#B#" join
    // to "#B#B#".
    QTest::newRow("shared sign, earlier pass second") << u"#B#A#"_s << u"#B#B#"_s;
    QTest::newRow("shared sign, later pass first") << u"#C#B#"_s << u"#Cb"_s;
    // #B# comes before #C# in the table and takes the shared sign; the remaining "C#" has lost its
    // opening sign and stays as text.
    QTest::newRow("shared sign, later pass second") << u"#B#C#"_s << u"bC#"_s;
    QTest::newRow("shared signs on both sides") << u"#C#B#C#"_s << u"#CbC#"_s;
    // Removing #E# from the middle leaves "#B" and "#" side by side, and the later #B# pass finds
    // them as one placeholder. An empty value thus joins its neighbours, whereas inserted text
    // keeps them apart.
    QTest::newRow("emptied placeholder closes up the text") << u"#B#E##"_s << u"b"_s;
    QTest::newRow("no placeholder") << u"plain text"_s << u"plain text"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestTextUtil::fillPlaceholders()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(
        FillPlaceholders(text, {{u"#E#", u""}, {u"#A#", u"#B#"}, {u"#B#", u"b"}, {u"#C#", u""}}),
        expected);

    // Handed over run by run, the same text comes out, each value with its entry.
    QString joined;
    QStringList values;
    FillPlaceholders(text, {{u"#E#", u""}, {u"#A#", u"#B#"}, {u"#B#", u"b"}, {u"#C#", u""}},
                     [&](QStringView run, const PlaceholderValue* entry) {
                         // A null entry marks a run of the input that was kept; otherwise the run
                         // is the value put in for that entry.
                         if (entry)
                             values.append(entry->placeholder + u'=' + run);
                         joined += run;
                     });
    QCOMPARE(joined, expected);
    // Just these two pairs are accepted, so an entry with an empty value must not be reported at
    // all: a "#C#=" from the first row would fail here.
    for (const QString& value : std::as_const(values))
        QVERIFY2(value == u"#A#=#B#" || value == u"#B#=b", qPrintable(value));
}

void TestTextUtil::capitalizeWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("words") << u"buy now buttons"_s << u"Buy Now Buttons"_s;
    // The letters behind the first are lowered, not left as they are.
    QTest::newRow("upper") << u"BUY NOW"_s << u"Buy Now"_s;
    QTest::newRow("hyphen is no blank") << u"get-access"_s << u"Get-access"_s;
    QTest::newRow("underscore is no blank") << u"my_image"_s << u"My_image"_s;
    // The digit takes the place of the first letter, so the "d" behind it is not raised.
    QTest::newRow("digit first") << u"3d icons"_s << u"3d Icons"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("spaces kept") << u" two  words "_s << u" Two  Words "_s;
    // A space is the one separator these rows know; behind a tab, a hyphen or an underscore the
    // word simply goes on.
    QTest::newRow("tab is no blank") << u"a\tb"_s << u"A\tb"_s;
    QTest::newRow("non-ASCII") << u"éCOLE ünïcode"_s << u"École Ünïcode"_s;
    // Upper-casing "ß" as part of a string can yield "SS", which would make the text longer; here
    // the letter stays and the length with it.
    QTest::newRow("length kept") << u"straße"_s << u"Straße"_s;
    // U+1D400 takes two UTF-16 units. It fills the first place of the word, so "b" is not raised,
    // and neither of its halves may be changed.
    QTest::newRow("outside the BMP") << u"\U0001D400bc"_s << u"\U0001D400bc"_s;
}

void TestTextUtil::capitalizeWords()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CapitalizeWords(text), expected);
}

void TestTextUtil::escaping_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("js");
    QTest::addColumn<QString>("php");

    QTest::newRow("plain") << u"Buy Now"_s << u"Buy Now"_s << u"Buy Now"_s;
    QTest::newRow("apostrophe") << u"Bob's"_s << u"Bob\\'s"_s << u"Bob\\'s"_s;
    // Without the C++ escapes the input is a, backslash, apostrophe, b. The backslash is doubled
    // and the apostrophe gets one of its own, three backslashes in all. Escaping the apostrophe
    // first would double its new backslash as well.
    QTest::newRow("backslash first") << u"a\\'b"_s << u"a\\\\\\'b"_s << u"a\\\\\\'b"_s;
    QTest::newRow("double quote") << u"say \"hi\""_s << u"say \\\"hi\\\""_s << u"say \"hi\""_s;
    // A PHP string in single quotes may span lines, so the breaks stay as they are; a JavaScript
    // literal in quotes may not, so they become escape sequences.
    QTest::newRow("line breaks") << u"a\r\nb"_s << u"a\\r\\nb"_s << u"a\r\nb"_s;
    // Older JavaScript engines take U+2028 and U+2029 for line ends, which would cut a string
    // literal in two.
    QTest::newRow("separators") << u"a\u2028b\u2029"_s << u"a\\u2028b\\u2029"_s
                                << u"a\u2028b\u2029"_s;
}

void TestTextUtil::escaping()
{
    QFETCH(QString, value);
    QFETCH(QString, js);
    QFETCH(QString, php);
    QCOMPARE(EscapeJsString(value), js);
    QCOMPARE(EscapePhpSingleQuoted(value), php);
}

void TestTextUtil::onOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("lineBreak");

    QTest::newRow("plain") << u"a b.png"_s << u"a b.png"_s << false;
    // Each of the two characters becomes its own "?", so the shown text keeps the length of the
    // original.
    QTest::newRow("CR LF") << u"a\r\nb"_s << u"a??b"_s << true;
    QTest::newRow("lone LF") << u"a\nb"_s << u"a?b"_s << true;
    QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029"_s << u"a?b?"_s << true;
    // These controls are hidden from the shown text without counting as line breaks: OnOneLine
    // replaces a wider set than HoldsLineBreak reports.
    QTest::newRow("tab, escape and DEL") << u"\tx\u001b\u007f"_s << u"?x??"_s << false;
    QTest::newRow("NEL and other letters kept") << u"\u0085é€"_s << u"\u0085é€"_s << false;
}

void TestTextUtil::onOneLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, lineBreak);
    QCOMPARE(OnOneLine(text), shown);
    QCOMPARE(HoldsLineBreak(text), lineBreak);
}

void TestTextUtil::readKeepsTextOnFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"missing.txt"_s);
    // Filled beforehand, so that a read that clears or half fills its output on failure is
    // noticed.
    QString text = u"kept"_s;
    const IoResult result = ReadTextFile(path, text);
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(path)),
             qPrintable(result.message()));
    QCOMPARE(text, u"kept"_s);
}

void TestTextUtil::readRefusesWhatIsNotText_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cause");
    QTest::newRow("a folder") << true << QByteArray() << u"it is a folder"_s;
    // The byte E9 announces a UTF-8 sequence of three bytes, but the CR behind it cannot continue
    // one. Such bytes must be refused rather than read with replacement characters.
    QTest::newRow("not UTF-8") << false << "caf\xe9\r\n"_ba << u"not a text file"_s;
    // C3 opens a sequence of two bytes and the file ends before the second.
    QTest::newRow("a cut character") << false << "ok \xc3"_ba << u"not a text file"_s;
}

void TestTextUtil::readRefusesWhatIsNotText()
{
    QFETCH(bool, folder);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.txt"_s);
    if (folder)
        QVERIFY(QDir().mkpath(path));
    else
        test::writeFile(path, bytes);
    QString text = u"kept"_s;
    const IoResult result = ReadTextFile(path, text);
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(path)) &&
                 result.message().contains(cause),
             qPrintable(result.message()));
    QCOMPARE(text, u"kept"_s);
}

void TestTextUtil::saveTextFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("empty buffer") << QString() << "\r\n"_ba;
    // The closing CR LF is added even to text that already ends in one, so saving does not look at
    // the end of the buffer.
    QTest::newRow("adds one line break") << u"a\r\n"_s << "a\r\n\r\n"_ba;
    QTest::newRow("lone line feeds kept") << u"a\nb"_s << "a\nb\r\n"_ba;
    // C3 A9 is "é" in UTF-8. A byte-order mark would show up as EF BB BF in front.
    QTest::newRow("UTF-8, no byte-order mark") << u"é"_s << "\xC3\xA9\r\n"_ba;
}

void TestTextUtil::saveTextFile()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.txt"_s);
    // Longer than any row's text, so a save that overwrote in place without truncating would leave
    // a tail of this behind.
    test::writeFile(path, "an older, longer content that must go");

    TextBuffer buffer;
    buffer.setText(text);
    const IoResult result = SaveTextFile(buffer, path);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(test::readFile(path), written);
    // The added line break belongs to the file alone; the buffer must come out of the save as it
    // went in.
    QCOMPARE(buffer.text(), text);
}

void TestTextUtil::textWrittenInPieces_data()
{
    QTest::addColumn<QStringList>("pieces");
    // The two halves of U+1F600. Neither can be encoded as UTF-8 alone, so a writer that converts
    // piece by piece has to hold back a trailing high half until it sees what follows.
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    QTest::newRow("one piece") << QStringList{u"plain"_s};
    QTest::newRow("empty pieces between")
        << QStringList{QString(), u"a"_s, QString(), u"Ünï 漢"_s, QString()};
    QTest::newRow("nothing") << QStringList{QString()};
    QTest::newRow("a pair split") << QStringList{u"a"_s + high, low + u"b"_s};
    // The empty piece brings no next character, so the held half must go on waiting instead of
    // being written out as broken.
    QTest::newRow("a pair split by an empty piece")
        << QStringList{u"a"_s + high, QString(), low + u"b"_s};
    QTest::newRow("a pair alone in two pieces") << QStringList{QString(high), QString(low)};
    // Nothing follows the held half, so it has to be dealt with by the time the file is committed,
    // with the same bytes as for the whole text.
    QTest::newRow("a high surrogate last") << QStringList{u"a"_s, QString(high)};
    QTest::newRow("a high surrogate before a letter") << QStringList{u"a"_s + high, u"b"_s};
    // The first high half stays without a partner, and the second must still pair with the low one
    // that follows it.
    QTest::newRow("two high surrogates") << QStringList{QString(high), QString(high) + low};
    QTest::newRow("a low surrogate first") << QStringList{QString(low), u"a"_s};
}

void TestTextUtil::textWrittenInPieces()
{
    // Whatever the pieces, the bytes are those of the whole text saved at once.
    QFETCH(QStringList, pieces);
    QTemporaryDir dir;
    const QString whole = dir.filePath(u"whole.txt"_s);
    const QString inPieces = dir.filePath(u"pieces.txt"_s);
    test::writeFile(inPieces, "an older, longer content that must go");
    QVERIFY(SaveTextFile(TextBuffer(pieces.join(QString())), whole).ok());

    TextFileWriter writer(inPieces);
    for (const QString& piece : std::as_const(pieces))
        writer.write(piece);
    // The pieces are written without line ends, yet the file is compared with one that
    // SaveTextFile closed with CR LF, so the writer has to supply the same ending, once.
    const IoResult result = writer.commit();
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(test::readFile(inPieces), test::readFile(whole));
}

void TestTextUtil::uncommittedWriterKeepsTheOlderFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"buttons.js"_s);
    test::writeFile(path, "older");
    {
        // The inner block ends the writer's life without a commit, which must discard the new
        // text.
        TextFileWriter writer(path);
        writer.write(u"half of a new script"_s);
    }
    QCOMPARE(test::readFile(path), "older"_ba);
    // Hidden files are listed too, so that a temporary file left beside the old one would be
    // found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"buttons.js"_s});
}

void TestTextUtil::saveFailsIntoMissingFolder()
{
    QTemporaryDir dir;
    // The folder "nowhere" is not made: saving must report it as missing instead of creating it.
    const QString path = dir.filePath(u"nowhere/out.txt"_s);
    const IoResult result = SaveTextFile(TextBuffer(), path);
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(path)),
             qPrintable(result.message()));
    QVERIFY(result.message().contains(u"does not exist"_s));
    QVERIFY(!QFile::exists(path));
}

void TestTextUtil::saveReplacesALinkInsteadOfItsTarget()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"elsewhere.txt"_s);
    test::writeFile(target, "must stay");
    const QString path = dir.filePath(u"plugin.php"_s);
    // The link stands at path and points to target. Writing through it would change a file
    // elsewhere, so the save has to put a new plain file in the link's place.
    QVERIFY(QFile::link(target, path));

    QVERIFY(SaveTextFile(TextBuffer(u"new"_s), path).ok());
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(test::readFile(path), "new\r\n"_ba);
    QCOMPARE(test::readFile(target), "must stay"_ba);
}

void TestTextUtil::readDecodesUtf8()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"u.txt"_s);
    TextBuffer buffer;
    buffer.setText(u"Ünïcode – ok"_s);
    QVERIFY(SaveTextFile(buffer, path).ok());
    QString text;
    QVERIFY(ReadTextFile(path, text).ok());
    // The line break added by the save is read back as CR LF: reading neither strips it nor turns
    // it into a bare line feed.
    QCOMPARE(text, u"Ünïcode – ok\r\n"_s);
}

void TestTextUtil::pathExists()
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(u"empty"_s);
    QVERIFY(QDir().mkpath(empty));
    const QString full = dir.filePath(u"full"_s);
    // The folder "full" has not been made yet, so writeFile has to create it along with the file.
    test::writeFile(full + u"/.hidden"_s, "x");
    const QString readOnly = dir.filePath(u"ro.txt"_s);
    test::writeFile(readOnly, "x");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);

    // With true a folder counts as well as a file; with false just a file does. For the empty
    // folder a trailing slash makes no difference to either answer.
    QVERIFY(PathExists(empty + u"/"_s, true));
    QVERIFY(!PathExists(empty + u"/"_s, false));
    QVERIFY(PathExists(empty, true));
    QVERIFY(!PathExists(empty, false));
    QVERIFY(!PathExists(full + u"/"_s, false));
    QVERIFY(PathExists(full + u"/.hidden"_s, false));
    QVERIFY(PathExists(readOnly, false));
    QVERIFY(PathExists(readOnly, true));
    QVERIFY(!PathExists(dir.filePath(u"missing/"_s), true));
    QVERIFY(!PathExists(dir.filePath(u"missing"_s), false));
    // Taken as patterns, "r?.txt" would match ro.txt and "emp*" the folder "empty", both of which
    // exist here.
    QVERIFY(!PathExists(dir.filePath(u"r?.txt"_s), false)); // no wildcards
    QVERIFY(!PathExists(dir.filePath(u"emp*"_s), true));
}

// Starts a QCoreApplication without any GUI, so these tests need no display.
QTEST_GUILESS_MAIN(TestTextUtil)
#include "tst_textutil.moc"
