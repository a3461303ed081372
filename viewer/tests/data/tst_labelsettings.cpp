// conf.ini: reading with defaults, round trip, full rewrite.

#include "labelsettings.h"

#include <QtTest>

class TestLabelSettings : public QObject
{
    Q_OBJECT

private slots:
    void missingFileGivesDefaults();
    void roundTrip();
    void saveRewritesWholeFile();
    void readsHandWrittenFile();

private:
    QTemporaryDir dir;
};

void TestLabelSettings::missingFileGivesDefaults()
{
    const QString path = dir.filePath("absent/conf.ini");
    const LabelSettings s = readSettings(path);
    QCOMPARE(s.enableSerialLabelMap, false);
    QVERIFY(s.serialMap.isEmpty());
    QVERIFY(!QFileInfo::exists(path));   // reading creates nothing
}

void TestLabelSettings::roundTrip()
{
    const QString path = dir.filePath("round.ini");
    LabelSettings s;
    s.enableSerialLabelMap = true;
    s.serialMap = {{"1234", "Lab PC"}, {"5678", ""}, {"9 9", "Ström, Ånge=1"}};
    writeSettings(s, path);
    const LabelSettings back = readSettings(path);
    QCOMPARE(back.enableSerialLabelMap, true);
    QCOMPARE(back.serialMap, s.serialMap);

    s.enableSerialLabelMap = false;
    s.serialMap.remove("1234");
    writeSettings(s, path);
    const LabelSettings again = readSettings(path);
    QCOMPARE(again.enableSerialLabelMap, false);
    QCOMPARE(again.serialMap, s.serialMap);   // the removed label is gone
}

void TestLabelSettings::saveRewritesWholeFile()
{
    const QString path = dir.filePath("rewrite.ini");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\nother=1\n[main]\nEnableSerialLabelMap=false\nextra=x\n"
                "[SerialMap]\n1111=Old\n[Mine]\nkeep=me\n");
    }
    LabelSettings s;
    s.enableSerialLabelMap = true;
    s.serialMap = {{"1234", "Lab PC"}};
    writeSettings(s, path);

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // QSettings orders the groups itself.
    QCOMPARE(text, QString("[SerialMap]\n1234=Lab PC\n\n[main]\nEnableSerialLabelMap=true\n"));
}

void TestLabelSettings::readsHandWrittenFile()
{
    const QString path = dir.filePath("hand.ini");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[main]\r\nEnableSerialLabelMap=1\r\n[SerialMap]\r\n42=\"Front desk\"\r\n");
    }
    const LabelSettings s = readSettings(path);
    QCOMPARE(s.enableSerialLabelMap, true);
    QCOMPARE(s.serialMap, (QHash<QString, QString>{{"42", "Front desk"}}));
}

QTEST_GUILESS_MAIN(TestLabelSettings)
#include "tst_labelsettings.moc"
