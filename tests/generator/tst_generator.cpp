/*
 * Checks the text-building side of the generator: loading templates, turning a request into the
 * plugin header, the readme and the script's group menus, and deciding when a request is refused.
 * Most checks are table driven. A slot ending in _data fills rows, and Qt Test runs the slot of
 * the same name without that ending once per row; it fetches the columns by name and compares the
 * function's result with the expected text. Column names and types must therefore agree within
 * such a pair. The class has no fields, so the tests share no state. LoadTemplate is the one
 * function here that is handed a file on disk.
 */
#include "generator/addresshint.h"
#include "generator/groupmenu.h"
#include "generator/imageentry.h"
#include "generator/licenseaddress.h"
#include "generator/pluginheader.h"
#include "generator/pluginrequest.h"
#include "generator/readme.h"
#include "generator/templatefile.h"
#include "testsupport.h"
#include "textutil/stringtransforms.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// AppendImageEntry adds to the string it is given, so starting from an empty one makes the result
// exactly one row, with no separator. The defaults, no preview and an invalid QSize, give the
// shortest form of a row, with text and value alone.
QString entryRow(const QString& fileName, QStringView preview = {}, QSize size = {})
{
    QString row;
    AppendImageEntry(row, fileName, preview, size);
    return row;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// _data slot is not run as a test of its own; it supplies the rows for its partner, so renaming
// one of the two without the other leaves the test without its table.
class TestGenerator : public QObject
{
    Q_OBJECT

private slots:
    void loadTemplate_data();
    void loadTemplate();
    void headerOfEmptyValues();
    void header_data();
    void header();
    void imageEntry_data();
    void imageEntry();
    void groupNames_data();
    void groupNames();
    void groupMenu();
    void groupMenuWithoutFiles();
    void rowsCarryThePreview_data();
    void rowsCarryThePreview();
    void rowsCarryTheSize_data();
    void rowsCarryTheSize();
    void validation_data();
    void validation();
    void addressHint_data();
    void addressHint();
    void refusalNamesTheBannerHints_data();
    void refusalNamesTheBannerHints();
    void publishedRequestEmptiesHintOnlyAddresses();
    void licenseAddress_data();
    void licenseAddress();
    void shortDescription_data();
    void shortDescription();
    void contributorName_data();
    void contributorName();
    void readme();
};

// The content column holds bytes and the expected column decoded text, because the rows also cover
// decoding. One rule explains the empty-line rows: a run of n consecutive CR LF breaks shrinks to
// n / 4 rounded up, wherever it stands. Two breaks at the end become one, as do four at the start,
// while five at the start become two.
void TestGenerator::loadTemplate_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    // An empty file has no line, so no break is added to it. Any other content ends with a CR LF
    // after loading, whether or not the file itself ended with one.
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("terminated") << "a\r\nb\r\n"_ba << u"a\r\nb\r\n"_s;
    QTest::newRow("unterminated") << "a\r\nb"_ba << u"a\r\nb\r\n"_s;
    QTest::newRow("only a line break") << "\r\n"_ba << u"\r\n"_s;
    // e empty lines between two lines leave ceil((e + 1) / 4) line breaks.
    for (int e = 1; e <= 8; ++e) {
        // Adding 3 before the integer division rounds up. The line "a" brings its own break, so e
        // empty lines make e + 1 breaks in a row: e = 3 gives 7 / 4 = 1, e = 4 gives 8 / 4 = 2 and
        // e = 8 gives 12 / 4 = 3. The loop thus crosses both points where one more break appears.
        const int breaks = (e + 1 + 3) / 4;
        QTest::addRow("%d empty lines between", e)
            << "a\r\n" + QByteArray("\r\n").repeated(e) + "b\r\n"
            << u"a"_s + u"\r\n"_s.repeated(breaks) + u"b\r\n"_s;
    }
    QTest::newRow("leading empty line") << "\r\na\r\n"_ba << u"\r\na\r\n"_s;
    QTest::newRow("four leading empty lines") << "\r\n\r\n\r\n\r\na"_ba << u"\r\na\r\n"_s;
    QTest::newRow("five leading empty lines") << "\r\n\r\n\r\n\r\n\r\na"_ba << u"\r\n\r\na\r\n"_s;
    QTest::newRow("trailing empty line") << "a\r\n\r\n"_ba << u"a\r\n"_s;
    QTest::newRow("lone CR ends a line") << "a\rb"_ba << u"a\r\nb\r\n"_s;
    // A lone LF does not count as a line end, so the text after the last LF is an unfinished line
    // and gets a CR LF of its own. A template saved with LF alone is therefore one long line to
    // LoadTemplate.
    QTest::newRow("lone LF is text") << "a\nb\n"_ba << u"a\nb\n\r\n"_s;
    // The line-break marker is matched in any letter case, unlike the placeholders, which
    // groupMenu shows to be case-sensitive.
    QTest::newRow("marker in lower case") << "ab#linebreak#cd"_ba << u"ab\r\ncd\r\n"_s;
    QTest::newRow("marker in mixed case") << "a#LineBreak#b"_ba << u"a\r\nb\r\n"_s;
    QTest::newRow("blanks kept") << " \ta \t\r\n"_ba << u" \ta \t\r\n"_s;
    // The three bytes decode to U+FEFF and stay in the text, so they would also reach a file
    // generated from such a template.
    QTest::newRow("byte-order mark is text") << "\xEF\xBB\xBFx"_ba << u"\uFEFFx\r\n"_s;
}

// Writes the row's bytes to a file in a fresh temporary folder and loads that file, so reading,
// decoding and line handling are tested together.
void TestGenerator::loadTemplate()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.txt"_s);
    test::writeFile(path, content);

    // The buffer starts with other text to show that loading replaces what it holds. Appending
    // would leave "old" in front, and even the empty file has to clear it.
    TextBuffer buffer(u"old"_s);
    const IoResult result = LoadTemplate(buffer, path);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(buffer.text(), expected);
}

// A default request still yields every label with its trailing space. The two "Requires" values
// are there although the request sets nothing, so they do not come from the user. There is no
// "License URI" line, because an empty licence has no address; header() shows the line for a known
// one.
void TestGenerator::headerOfEmptyValues()
{
    const QString header = BuildPluginHeader(PluginRequest());
    QCOMPARE(header, u"/*\r\nPlugin Name: \r\nPlugin URI: \r\nDescription: \r\nVersion: \r\n"
                     u"Requires at least: 6.1\r\nRequires PHP: 5.6.20\r\n"
                     u"Author: \r\nAuthor URI: \r\nLicense: \r\nText Domain: \r\n*/\r\n"_s);
}

// Name and description stand for the free text of the header. Each line break in them becomes one
// space, with CR LF counting as a single break, so that a typed line cannot start a header field
// of its own.
void TestGenerator::header_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expectedDescription");
    QTest::addColumn<QString>("expectedName");

    QTest::newRow("two lines CR LF") << u"one\r\ntwo"_s << u"N"_s << u"one two"_s << u"N"_s;
    QTest::newRow("lone LF") << u"one\ntwo"_s << u"N"_s << u"one two"_s << u"N"_s;
    QTest::newRow("lone CR and a last break")
        << u"one\rtwo\r\n"_s << u"N"_s << u"one two "_s << u"N"_s;
    QTest::newRow("Unicode line and paragraph separators")
        << u"a\u2028b\u2029c"_s << u"N"_s << u"a b c"_s << u"N"_s;
    QTest::newRow("a header of its own stays in the description")
        << u"Nice\nRequires PHP: 99"_s << u"N"_s << u"Nice Requires PHP: 99"_s << u"N"_s;
    // Breaks are replaced one by one and the spaces are not merged: two CR LF in a row leave two
    // spaces. ShortDescription differs here, as it joins such runs into one space.
    QTest::newRow("empty lines") << u"a\r\n\r\nb"_s << u"a\nb"_s << u"a  b"_s << u"a b"_s;
    QTest::newRow("comment end") << u"a */ b"_s << u"x**/"_s << u"a * / b"_s << u"x** /"_s;
    QTest::newRow("PHP end") << u"a ?> b"_s << u"x?\?>"_s << u"a ? > b"_s << u"x?? >"_s;
    QTest::newRow("both at once") << u"*/?>"_s << u"?*/"_s << u"* /? >"_s << u"?* /"_s;
    // BuildPluginHeader fills no placeholders. This matters to the caller, who must not run a
    // placeholder pass over the finished header, or typed text like this would be replaced.
    QTest::newRow("placeholders stay")
        << u"#PLUGIN_PREFIX#"_s << u"#BRANDING#"_s << u"#PLUGIN_PREFIX#"_s << u"#BRANDING#"_s;
    QTest::newRow("spaces and case kept")
        << u" "_s << u"  My PLUGIN "_s << u" "_s << u"  My PLUGIN "_s;
}

// The other fields get short fixed values so that the whole block can be compared, including the
// order of its lines. The "License URI" line is worked out from the licence text, and the text
// domain is the prefix.
void TestGenerator::header()
{
    QFETCH(QString, description);
    QFETCH(QString, name);
    QFETCH(QString, expectedDescription);
    QFETCH(QString, expectedName);
    const QString header = BuildPluginHeader({.name = name,
                                              .uri = u"U"_s,
                                              .description = description,
                                              .version = u"1.0"_s,
                                              .author = u"A"_s,
                                              .authorUrl = u"AU"_s,
                                              .license = u"GPLv2 or later"_s,
                                              .prefix = u"plugin_77"_s});
    QCOMPARE(header, u"/*\r\nPlugin Name: "_s + expectedName +
                         u"\r\nPlugin URI: U\r\nDescription: "_s + expectedDescription +
                         u"\r\nVersion: 1.0\r\nRequires at least: 6.1\r\nRequires PHP: 5.6.20\r\n"
                         u"Author: A\r\nAuthor URI: AU\r\nLicense: GPLv2 or later\r\n"
                         u"License URI: https://www.gnu.org/licenses/gpl-2.0.html\r\n"
                         u"Text Domain: plugin_77\r\n*/\r\n"_s);
}

// The display text is built from the part before the first dot: hyphens and underscores become
// spaces, each word gets a capital and its other letters are lowered. The value keeps the file
// name as it is, apart from the escapes, because it has to lead back to the file.
void TestGenerator::imageEntry_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("row");

    QTest::newRow("hyphen") << u"get-access.jpg"_s << u"Get Access"_s
                            << u"{text: 'Get Access', value: 'get-access.jpg'}"_s;
    QTest::newRow("hyphen and underscore")
        << u"blue-arrow_left.png"_s << u"Blue Arrow Left"_s
        << u"{text: 'Blue Arrow Left', value: 'blue-arrow_left.png'}"_s;
    QTest::newRow("upper case") << u"IMG_0012.JPG"_s << u"Img 0012"_s
                                << u"{text: 'Img 0012', value: 'IMG_0012.JPG'}"_s;
    QTest::newRow("space") << u"BUY NOW.gif"_s << u"Buy Now"_s
                           << u"{text: 'Buy Now', value: 'BUY NOW.gif'}"_s;
    // The name is cut at its first dot, not its last, so "arrow.left.png" is shown as "Arrow" and
    // "left" is lost from the label but not from the value.
    QTest::newRow("first dot") << u"arrow.left.png"_s << u"Arrow"_s
                               << u"{text: 'Arrow', value: 'arrow.left.png'}"_s;
    QTest::newRow("apostrophe escaped") << u"Bob's badge.png"_s << u"Bob's Badge"_s
                                        << u"{text: 'Bob\\'s Badge', value: 'Bob\\'s badge.png'}"_s;
    // The C++ escapes hide the result: the name is a\b"c.png, and the row holds a\\b\"c.png.
    // Without the doubled backslash, the script would read \b as an escape and look for another
    // file.
    QTest::newRow("backslash and quote")
        << u"a\\b\"c.png"_s << u"A\\b\"c"_s << u"{text: 'A\\\\b\\\"c', value: 'a\\\\b\\\"c.png'}"_s;
    // Nothing stands before the dot, so the label is empty, yet the row is still written.
    QTest::newRow("only a dot") << u".png"_s << QString() << u"{text: '', value: '.png'}"_s;
    QTest::newRow("no dot") << u"my_big-photo"_s << u"My Big Photo"_s
                            << u"{text: 'My Big Photo', value: 'my_big-photo'}"_s;
    QTest::newRow("double separator")
        << u"ab--cd.png"_s << u"Ab  Cd"_s << u"{text: 'Ab  Cd', value: 'ab--cd.png'}"_s;
    QTest::newRow("separator after space")
        << u"a -b.png"_s << u"A  B"_s << u"{text: 'A  B', value: 'a -b.png'}"_s;
    QTest::newRow("non-ASCII") << u"ünïcode-äpfel.png"_s << u"Ünïcode Äpfel"_s
                               << u"{text: 'Ünïcode Äpfel', value: 'ünïcode-äpfel.png'}"_s;
    // Angle brackets become the look-alikes U+2039 and U+203A in the label, so that it cannot be
    // read as markup. The value keeps the real brackets, as the file on disk has them. The "i" of
    // "img" stays small because the word begins with the bracket.
    QTest::newRow("markup in the name")
        << u"<img onload=alert(origin)+\".png"_s << u"\u2039img Onload=alert(origin)+\""_s
        << u"{text: '\u2039img Onload=alert(origin)+\\\"', value: '<img onload=alert(origin)+\\\".png'}"_s;
    QTest::newRow("angle brackets") << u"a>b<c.png"_s << u"A\u203ab\u2039c"_s
                                    << u"{text: 'A\u203ab\u2039c', value: 'a>b<c.png'}"_s;
    // A name that looks like a placeholder is treated as plain text. Its first word starts with
    // "#", so the letter after the sign is lowered and not raised.
    QTest::newRow("placeholder in the name")
        << u"#FILENAME_NO_EXTENSION_UCASE#.png"_s << u"#filename No Extension Ucase#"_s
        << u"{text: '#filename No Extension Ucase#', value: '#FILENAME_NO_EXTENSION_UCASE#.png'}"_s;
}

// Checks the label by itself and then inside the row, which tells a wrong label apart from wrong
// escaping.
void TestGenerator::imageEntry()
{
    QFETCH(QString, fileName);
    QFETCH(QString, display);
    QFETCH(QString, row);
    QCOMPARE(ImageDisplayText(fileName), display);
    QCOMPARE(entryRow(fileName), row);
}

// The identifier drops spaces, hyphens and underscores, keeps the letter case and gets an "x" in
// front, so that "2024 Icons" does not lead to a name starting with a digit. The capitalized title
// starts a new word at a space alone: "arrows-left_2" becomes "Arrows-left_2".
void TestGenerator::groupNames_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("capitalized");

    QTest::newRow("spaces") << u"Buy Now Buttons"_s << u"xBuyNowButtons"_s << u"Buy Now Buttons"_s;
    QTest::newRow("upper") << u"BIG arrows"_s << u"xBIGarrows"_s << u"Big Arrows"_s;
    QTest::newRow("separators") << u"arrows-left_2"_s << u"xarrowsleft2"_s << u"Arrows-left_2"_s;
    QTest::newRow("digits") << u"2024 Icons"_s << u"x2024Icons"_s << u"2024 Icons"_s;
    QTest::newRow("others kept") << u"a.b (c)'d é"_s << u"xa.b(c)'dé"_s << u"A.b (c)'d É"_s;
    // The folder keeps its name; the title shown in the editors carries no markup.
    QTest::newRow("markup in the name")
        << u"Evil <b>"_s << u"xEvil<b>"_s << u"Evil \u2039b\u203a"_s;
}

// One small template brings out all three forms of the name, parted by bars. The expected text is
// passed through EscapeJsString as well, so this test does not prove the escaping itself;
// groupMenu does, with its written-out result.
void TestGenerator::groupNames()
{
    QFETCH(QString, group);
    QFETCH(QString, identifier);
    QFETCH(QString, capitalized);
    const QString menu =
        BuildGroupMenu(u"#DIRNAME#|#DIRNAME_NO_SPACES#|#DIRNAME_FIRST_UCASE#"_s, group, {});
    QCOMPARE(GroupIdentifier(group), identifier);
    QCOMPARE(menu, EscapeJsString(group) + u'|' + EscapeJsString(identifier) + u'|' +
                       EscapeJsString(capitalized));
}

void TestGenerator::groupMenu()
{
    // The row placeholder stands here twice, and both places must be filled. The lower-case
    // #dirname# and the #PLUGIN_PREFIX#, which does not belong to the menu, must come out
    // untouched.
    const QString menuTemplate =
        u"{t:'#DIRNAME_FIRST_UCASE#', g:'#DIRNAME#', rows:[#REPEATER_IMAGE_ROW#], "
        u"again:[#REPEATER_IMAGE_ROW#], lower:'#dirname#', p:'#PLUGIN_PREFIX#'}"_s;
    const QString menu = BuildGroupMenu(menuTemplate, u"Bob's pics"_s,
                                        {u"A.png"_s, u"b.png"_s, u"#REPEATER_IMAGE_ROW#.png"_s});
    // Rows keep the order of the list and are joined by a comma and a line break, with none after
    // the last. The third file is named like the row placeholder: its name must not be expanded,
    // or the rows would be inserted into themselves.
    const QString rows = u"{text: 'A', value: 'A.png'},\r\n{text: 'B', value: 'b.png'},\r\n"
                         u"{text: '#repeater Image Row#', value: '#REPEATER_IMAGE_ROW#.png'}"_s;
    QCOMPARE(menu, u"{t:'Bob\\'s Pics', g:'Bob\\'s pics', rows:["_s + rows + u"], again:["_s +
                       rows + u"], lower:'#dirname#', p:'#PLUGIN_PREFIX#'}"_s);
}

// An empty group leaves nothing between the brackets, and a single file gets no comma.
void TestGenerator::groupMenuWithoutFiles()
{
    QCOMPARE(BuildGroupMenu(u"[#REPEATER_IMAGE_ROW#]"_s, u"Empty"_s, {}), u"[]"_s);
    QCOMPARE(BuildGroupMenu(u"[#REPEATER_IMAGE_ROW#]"_s, u"One"_s, {u"get-access.jpg"_s}),
             u"[{text: 'Get Access', value: 'get-access.jpg'}]"_s);
}

// Without a preview the key is left out altogether, not written with an empty value. A preview
// path is escaped like the other values.
void TestGenerator::rowsCarryThePreview_data()
{
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("row");

    QTest::newRow("none") << QString() << u"{text: 'Bob\\'s Badge', value: 'Bob\\'s badge.png'}"_s;
    QTest::newRow("own preview") << u"corvane-previews/Bob's/Bob's badge.png.png"_s
                                 << u"{text: 'Bob\\'s Badge', value: 'Bob\\'s badge.png', "
                                    u"preview: 'corvane-previews/Bob\\'s/Bob\\'s badge.png.png'}"_s;
}

void TestGenerator::rowsCarryThePreview()
{
    QFETCH(QString, preview);
    QFETCH(QString, row);
    QCOMPARE(entryRow(u"Bob's badge.png"_s, preview), row);
    // The previews run parallel to the files by index. The empty second entry shows that an image
    // without a preview does not take over its neighbour's.
    QCOMPARE(BuildGroupMenu(u"[#REPEATER_IMAGE_ROW#]"_s, u"G"_s, {u"Bob's badge.png"_s, u"z.png"_s},
                            {preview, QString()}),
             u'[' + row + u",\r\n{text: 'Z', value: 'z.png'}]"_s);
}

// Width and height follow the preview when there is one, so the order of the keys is fixed
// whichever of them are present.
void TestGenerator::rowsCarryTheSize_data()
{
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("row");

    QTest::newRow("known size") << QString() << QSize(1200, 800)
                                << u"{text: 'A', value: 'a.jpg', width: 1200, height: 800}"_s;
    QTest::newRow("with a preview")
        << u"p/a.jpg.jpg"_s << QSize(600, 400)
        << u"{text: 'A', value: 'a.jpg', preview: 'p/a.jpg.jpg', width: 600, height: 400}"_s;
    QTest::newRow("unknown size") << QString() << QSize() << u"{text: 'A', value: 'a.jpg'}"_s;
    // QSize counts (0, 10) as valid because neither side is negative, so a test with isValid alone
    // would write a width of 0 into the script.
    QTest::newRow("no area") << QString() << QSize(0, 10) << u"{text: 'A', value: 'a.jpg'}"_s;
}

void TestGenerator::rowsCarryTheSize()
{
    QFETCH(QString, preview);
    QFETCH(QSize, size);
    QFETCH(QString, row);
    QCOMPARE(entryRow(u"a.jpg"_s, preview, size), row);
    QCOMPARE(BuildGroupMenu(u"#REPEATER_IMAGE_ROW#"_s, u"G"_s, {u"a.jpg"_s}, {preview}, {size}),
             row);
}

// Seven fields are required, and each is tried once empty and once with nothing but white space.
// The blanks include U+3000, the ideographic space, so trimming ASCII blanks alone would not pass.
// In the "none" row no field name matches, and the request stays complete.
void TestGenerator::validation_data()
{
    QTest::addColumn<QString>("emptyField");
    QTest::addColumn<QString>("emptyValue");
    QTest::newRow("none") << QString() << QString();
    for (const char* field :
         {"name", "uri", "description", "version", "author", "authorUrl", "license"}) {
        QTest::newRow(field) << QString::fromLatin1(field) << QString();
        QTest::addRow("%s of white space", field)
            << QString::fromLatin1(field) << u" \t\r\n\u3000 "_s;
    }
}

void TestGenerator::validation()
{
    QFETCH(QString, emptyField);
    QFETCH(QString, emptyValue);
    PluginRequest request{.name = u"n"_s,
                          .uri = u"u"_s,
                          .description = u"d"_s,
                          .version = u"1"_s,
                          .author = u"a"_s,
                          .authorUrl = u"au"_s,
                          .license = u"l"_s};
    // Maps the names used in the table to the fields. The pointers lead into the local request, so
    // writing through them changes the request that is checked below.
    const QList<std::pair<QString, QString*>> fields{{u"name"_s, &request.name},
                                                     {u"uri"_s, &request.uri},
                                                     {u"description"_s, &request.description},
                                                     {u"version"_s, &request.version},
                                                     {u"author"_s, &request.author},
                                                     {u"authorUrl"_s, &request.authorUrl},
                                                     {u"license"_s, &request.license}};
    for (const auto& [name, field] : fields) {
        if (name == emptyField)
            *field = emptyValue;
    }
    // Banner fields and the prefix are never checked.
    QCOMPARE(IsComplete(request), emptyField.isEmpty());
}

void TestGenerator::addressHint_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("hint");
    QTest::newRow("the hint") << u"http://www."_s << true;
    QTest::newRow("around white space") << u"  http://www.\t"_s << true;
    QTest::newRow("upper case") << u"HTTP://WWW."_s << true;
    QTest::newRow("https") << u"https://www."_s << true;
    QTest::newRow("completed") << u"http://www.example.org"_s << false;
    QTest::newRow("without www") << u"http://example.org/"_s << false;
    QTest::newRow("one letter more") << u"http://www.e"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestGenerator::addressHint()
{
    QFETCH(QString, address);
    QFETCH(bool, hint);
    QCOMPARE(IsAddressHint(address), hint);
}

// An empty refusal means that the request may run. The banner fields count only while branding is
// on. The general line stands once at the top, even where a required field is empty as well, and
// one line per banner hint follows, the image before the link.
void TestGenerator::refusalNamesTheBannerHints_data()
{
    QTest::addColumn<bool>("branding");
    QTest::addColumn<QString>("bannerUrl");
    QTest::addColumn<QString>("bannerLink");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("refusal");

    const QString hint = u"http://www."_s;
    const QString url = u"https://b.test/banner.png"_s;
    const QString incomplete = u"Please complete all fields."_s;
    const QString urlLine =
        u"\nThe banner URL is still \"http://www.\": give the address of the banner image."_s;
    const QString linkLine = u"\nThe banner's link is still \"http://www.\": give the address "
                             u"that the banner links to."_s;
    QTest::newRow("complete") << true << url << url << true << QString();
    QTest::newRow("branding off, hints") << false << hint << hint << true << QString();
    QTest::newRow("banner URL hint") << true << hint << url << true << incomplete + urlLine;
    QTest::newRow("link hint") << true << url << hint << true << incomplete + linkLine;
    QTest::newRow("both hints") << true << hint << hint << true << incomplete + urlLine + linkLine;
    QTest::newRow("field empty too") << true << hint << url << false << incomplete + urlLine;
    QTest::newRow("field empty, branding off") << false << hint << hint << false << incomplete;
    // An empty banner shows nothing, an empty link links nowhere: both as the user chose.
    QTest::newRow("banner fields empty") << true << QString() << QString() << true << QString();
}

void TestGenerator::refusalNamesTheBannerHints()
{
    QFETCH(bool, branding);
    QFETCH(QString, bannerUrl);
    QFETCH(QString, bannerLink);
    QFETCH(bool, complete);
    QFETCH(QString, refusal);
    // The defaults fill the plugin URI, version, author URL and licence; with the three values set
    // below, the request is complete. The two default addresses are hints themselves and do not
    // refuse it, as hints there are emptied on publishing.
    PluginRequest request = DefaultPluginRequest();
    // An empty name stands for any missing field.
    request.name = complete ? u"n"_s : QString();
    request.description = u"d"_s;
    request.author = u"a"_s;
    request.addBranding = branding;
    request.bannerUrl = bannerUrl;
    request.bannerLinkTo = bannerLink;
    QCOMPARE(RequestRefusal(request), refusal);
}

// Hints in the plugin URI and the author URL are reported by their labels and emptied in the
// published request. The banner link is a hint too, but it is neither listed nor changed, since
// RequestRefusal deals with it before publishing.
void TestGenerator::publishedRequestEmptiesHintOnlyAddresses()
{
    PluginRequest request = DefaultPluginRequest();
    request.name = u"n"_s;
    request.addBranding = true;
    request.bannerLinkTo = u" http://www. "_s;
    QCOMPARE(HintOnlyAddresses(request), (QStringList{u"Plugin URI"_s, u"Author URL"_s}));
    PluginRequest published = PublishedRequest(request);
    QCOMPARE(published.uri, QString());
    QCOMPARE(published.authorUrl, QString());
    // Everything else is published as it is.
    QCOMPARE(published.bannerLinkTo, request.bannerLinkTo);
    QCOMPARE(published.name, request.name);
    QCOMPARE(published.version, request.version);

    // With a real address in place, the URI leaves the list and is published as typed, while the
    // author URL is still emptied: the two are judged apart.
    request.uri = u"https://example.org/badges"_s;
    QCOMPARE(HintOnlyAddresses(request), QStringList{u"Author URL"_s});
    published = PublishedRequest(request);
    QCOMPARE(published.uri, request.uri);
    QCOMPARE(published.authorUrl, QString());
}

// Different spellings of a licence, with "v2", "-2.0", a plus sign or the words in full, lead to
// one address per family and version. Letter case and surrounding blanks do not matter. What is
// not recognised gives an empty address.
void TestGenerator::licenseAddress_data()
{
    QTest::addColumn<QString>("license");
    QTest::addColumn<QString>("address");

    const QString gpl2 = u"https://www.gnu.org/licenses/gpl-2.0.html"_s;
    const QString gpl3 = u"https://www.gnu.org/licenses/gpl-3.0.html"_s;
    QTest::newRow("GPL as the window has it")
        << u"GPL"_s << u"https://www.gnu.org/licenses/gpl.html"_s;
    QTest::newRow("GPLv2 or later") << u"GPLv2 or later"_s << gpl2;
    QTest::newRow("SPDX or-later") << u"GPL-2.0-or-later"_s << gpl2;
    QTest::newRow("SPDX only") << u"GPL-2.0-only"_s << gpl2;
    QTest::newRow("plus") << u"GPL-2.0+"_s << gpl2;
    QTest::newRow("spelled out") << u"GNU General Public License version 2"_s << gpl2;
    QTest::newRow("lower case, spaces") << u" gpl v3 "_s << gpl3;
    QTest::newRow("GPLv3 or any later version") << u"GPLv3 or any later version"_s << gpl3;
    QTest::newRow("LGPL 2.1") << u"LGPL-2.1-or-later"_s
                              << u"https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html"_s;
    QTest::newRow("MIT") << u"MIT License"_s << u"https://opensource.org/licenses/MIT"_s;
    QTest::newRow("Apache, with a comma")
        << u"Apache License, Version 2.0"_s << u"https://www.apache.org/licenses/LICENSE-2.0"_s;
    QTest::newRow("BSD") << u"BSD-3-Clause"_s << u"https://opensource.org/licenses/BSD-3-Clause"_s;
    QTest::newRow("MPL") << u"MPL-2.0"_s << u"https://www.mozilla.org/MPL/2.0/"_s;
    // An unknown version does not fall back to the general GPL page, which is reserved for the
    // name without a version.
    QTest::newRow("a GPL of no such version") << u"GPLv4"_s << QString();
    QTest::newRow("proprietary") << u"Proprietary"_s << QString();
    QTest::newRow("a name that only holds GPL") << u"Not GPL at all"_s << QString();
}

void TestGenerator::licenseAddress()
{
    QFETCH(QString, license);
    QFETCH(QString, address);
    QCOMPARE(LicenseAddress(license), address);
}

// The text becomes one line, with runs of white space joined and the ends trimmed, and is then
// held to 150 characters. The ellipsis counts towards the limit.
void TestGenerator::shortDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");

    // With its space the word has five characters, so 31 of them trimmed make 154, which is too
    // long. Thirty trimmed make 149, and the ellipsis brings the result to exactly 150.
    const QString word = u"word "_s;
    QTest::newRow("short, kept") << u"Badges for your posts."_s << u"Badges for your posts."_s;
    QTest::newRow("lines become one")
        << u" Badges\r\n\r\nfor  posts\u2028too "_s << u"Badges for posts too"_s;
    QTest::newRow("comment end broken as in the header") << u"a */ b"_s << u"a * / b"_s;
    QTest::newRow("150 characters, kept") << QString(150, u'x') << QString(150, u'x');
    // 31 words of five: the cut falls on the space after the 30th.
    QTest::newRow("cut at a word")
        << word.repeated(31) << word.repeated(30).trimmed() + u"\u2026"_s;
    QTest::newRow("one long word, cut inside it")
        << QString(200, u'x') << QString(149, u'x') + u"\u2026"_s;
    // Characters, not UTF-16 units, are counted.
    const QString face = u"\U0001F600"_s;
    QTest::newRow("characters outside the BMP count once")
        << face.repeated(150) << face.repeated(150);
}

void TestGenerator::shortDescription()
{
    QFETCH(QString, description);
    QFETCH(QString, expected);
    const QString shortened = ShortDescription(description);
    QCOMPARE(shortened, expected);
    // toUcs4 gives one element per code point. The face outside the BMP takes two UTF-16 units, so
    // 150 of them have a size() of 300 and would fail a check on that.
    QVERIFY(shortened.toUcs4().size() <= kShortDescriptionLimit);
}

// Letters are lowered and lose their accents, and each run of other characters becomes one hyphen,
// with none at the ends: "Bob_99" gives "bob-99". Where no usable letter remains, the plugin's
// prefix serves instead, with its underscore turned into a hyphen.
void TestGenerator::contributorName_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two words") << u"Ann Example"_s << u"ann-example"_s;
    QTest::newRow("accents and an apostrophe") << u"Jos\u00e9  O'Brien"_s << u"jose-o-brien"_s;
    QTest::newRow("marks at the ends") << u"  --Bob_99-- "_s << u"bob-99"_s;
    QTest::newRow("another script") << u"\u5c71\u7530"_s << u"plugin-4242"_s;
}

void TestGenerator::contributorName()
{
    QFETCH(QString, author);
    QFETCH(QString, expected);
    QCOMPARE(ContributorName(author, u"plugin_4242"_s), expected);
}

void TestGenerator::readme()
{
    PluginRequest request;
    request.name = u"Bob's */ Pack"_s;
    request.description = u"First line.\r\nSecond line."_s;
    request.version = u" 1.2 "_s;
    request.author = u"Bob Example"_s;
    request.license = u"GPL-3.0"_s;
    request.prefix = u"plugin_4242"_s;
    // #LICENSE# and #LICENSE_URI# touch on purpose: the line break before "License URI:" comes
    // with the second value, so a licence without an address leaves no blank line behind.
    const QString text =
        u"=== #PLUGIN_NAME# ===\r\nContributors: #CONTRIBUTORS#\r\n"
        u"Requires at least: #REQUIRES_AT_LEAST#\r\nTested up to: #TESTED_UP_TO#\r\n"
        u"Requires PHP: #REQUIRES_PHP#\r\nStable tag: #PLUGIN_VERSION#\r\n"
        u"License: #LICENSE##LICENSE_URI#\r\n\r\n#SHORT_DESCRIPTION#\r\n"
        u"== Description ==\r\n#DESCRIPTION#\r\n"_s;
    QCOMPARE(FillReadme(text, request),
             u"=== Bob's * / Pack ===\r\nContributors: bob-example\r\n"
             u"Requires at least: 6.1\r\nTested up to: 6.8\r\nRequires PHP: 5.6.20\r\n"
             u"Stable tag: 1.2\r\nLicense: GPL-3.0\r\n"
             u"License URI: https://www.gnu.org/licenses/gpl-3.0.html\r\n\r\n"
             u"First line. Second line.\r\n== Description ==\r\nFirst line.\r\nSecond line.\r\n"_s);

    // No address for a licence WordPress.org does not name, and no line for it.
    request.license = u"Proprietary"_s;
    QVERIFY(FillReadme(text, request).contains(u"License: Proprietary\r\n\r\n"_s));
}

// Runs the tests with a QCoreApplication, so no display is needed. The include below is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
