#include "testsupport.h"
#include "workspace/pluginprefix.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

class TestPluginPrefix : public QObject
{
    Q_OBJECT

private slots:
    void prefixRecipe_data();
    void prefixRecipe();
    void newPrefixSkipsExistingWorkFolders();
    void realDrawsStayInRange();
    void isPluginPrefix_data();
    void isPluginPrefix();
};

void TestPluginPrefix::prefixRecipe_data()
{
    QTest::addColumn<QList<float>>("draws");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("zeros") << QList<float>{0.0F, 0.0F, 0.0F} << u"plugin_000"_s;
    QTest::newRow("largest") << QList<float>{0.9999F, 0.9999F, 0.9999F} << u"plugin_998998998"_s;
    QTest::newRow("just below one") << QList<float>{0.99999994F, 0.0F, 0.0F} << u"plugin_99800"_s;
    QTest::newRow("in draw order")
        << QList<float>{1.5F / 999, 23.5F / 999, 4.5F / 999} << u"plugin_1234"_s;
}

void TestPluginPrefix::prefixRecipe()
{
    QFETCH(QList<float>, draws);
    QFETCH(QString, prefix);
    test::FixedDraws random(draws);
    QCOMPARE(MakePluginPrefix(random), prefix);
}

void TestPluginPrefix::newPrefixSkipsExistingWorkFolders()
{
    QTemporaryDir pluginFolder;
    QVERIFY(QDir(pluginFolder.path()).mkdir(u"plugin_000"_s));
    test::FixedDraws random({0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 1.5F / 999, 0.0F, 0.0F});
    QCOMPARE(NewPluginPrefix(random, pluginFolder.path()), u"plugin_100"_s);
}

void TestPluginPrefix::realDrawsStayInRange()
{
    ClockSeededRandom random;
    QSet<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = RandomNumber(random, kPrefixNumberLimit);
        QVERIFY(n >= 0 && n < kPrefixNumberLimit);
        seen.insert(n);
    }
    // Draws in quick succession must not repeat one value.
    QVERIFY(seen.size() > 500);
}

void TestPluginPrefix::isPluginPrefix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("made") << u"plugin_12345"_s << true;
    QTest::newRow("no digits") << u"plugin_"_s << false;
    QTest::newRow("letters") << u"plugin_12a"_s << false;
    QTest::newRow("path") << u"plugin_1/../x"_s << false;
    QTest::newRow("other head") << u"Plugin_1"_s << false;
}

void TestPluginPrefix::isPluginPrefix()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsPluginPrefix(text), valid);
}

QTEST_GUILESS_MAIN(TestPluginPrefix)
#include "tst_pluginprefix.moc"
