// conf.ini: reading with defaults, round trip, full rewrite, seats, and
// what a read or a write that fails says.

#include "labelsettings.h"

#include <QtTest>

// Lets QTest data columns carry SettingsProblem values.
Q_DECLARE_METATYPE(SettingsProblem)

class TestLabelSettings : public QObject
{
    Q_OBJECT

private slots:
    void missingFileGivesDefaults();
    void roundTrip();
    void saveRewritesWholeFile();
    void readsHandWrittenFile();
    void readProblems_data();
    void readProblems();
    void writeProblems_data();
    void writeProblems();
    void seatsRoundTrip();
    void seatsNotKnown_data();
    void seatsNotKnown();

private:
    // Shared temporary folder for tests that each use their own file name; it and its files go
    // away with the test object.
    QTemporaryDir dir;
};

void TestLabelSettings::missingFileGivesDefaults()
{
    // The absent folder is never made, so the path cannot exist.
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
    // A key with a space, an empty label, and a label with a comma, an equals sign and non-ASCII
    // letters must all survive a write and a read.
    s.serialMap = {{"1234", "Lab PC"}, {"5678", ""}, {"9 9", "Ström, Ånge=1"}};
    writeSettings(s, path);
    const LabelSettings back = readSettings(path);
    QCOMPARE(back.enableSerialLabelMap, true);
    QCOMPARE(back.serialMap, s.serialMap);

    // The second write must drop 1234 from the file rather than merge with what is already there.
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
        // Groups and keys that LabelSettings does not hold, [General], main's extra key and
        // [Mine], must all vanish on save, along with the old SerialMap entry.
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
        // CRLF line ends, 1 as a true value and a quoted label with a space.
        f.write("[main]\r\nEnableSerialLabelMap=1\r\n[SerialMap]\r\n42=\"Front desk\"\r\n");
    }
    const LabelSettings s = readSettings(path);
    QCOMPARE(s.enableSerialLabelMap, true);
    QCOMPARE(s.serialMap, (QHash<QString, QString>{{"42", "Front desk"}}));
}

namespace {

// Repeatable noise from a linear congruential step, keeping the top byte of each state; the same
// seed gives the same bytes on every run.
QByteArray randomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = seed;
    for (char &c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return bytes;
}

// QVERIFY and QCOMPARE return from this helper only, so a failed write is recorded but the calling
// test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), qint64(content.size()));
}

} // namespace

void TestLabelSettings::readProblems_data()
{
    // How the path is made: "file" (with the content), "folder", or nothing.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<SettingsProblem>("problem");
    // A missing file and an empty one both read without problem.
    QTest::newRow("missing") << "" << QByteArray() << SettingsProblem::None;
    QTest::newRow("empty") << "file" << QByteArray() << SettingsProblem::None;
    QTest::newRow("labels only") << "file" << QByteArray("[SerialMap]\n1=a\n") << SettingsProblem::None;
    QTest::newRow("folder") << "folder" << QByteArray() << SettingsProblem::NotReadable;
    // Ten megabytes of noise must be told apart from an INI file.
    QTest::newRow("10 MB of random bytes") << "file" << randomBytes(10 << 20, 1) << SettingsProblem::NotIniFormat;
    // A well-formed INI with none of this program's groups gives NoSettings.
    QTest::newRow("other program's INI") << "file" << QByteArray("[window]\nwidth=3\n") << SettingsProblem::NoSettings;
}

void TestLabelSettings::readProblems()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(SettingsProblem, problem);
    QTemporaryDir here;
    const QString path = here.filePath("conf.ini");
    if (kind == "file")
        writeFile(path, content);
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    // got starts at a value none of these rows expects, so the compare shows that readSettings
    // wrote it.
    SettingsProblem got = SettingsProblem::NotWritten;
    const LabelSettings s = readSettings(path, &got);
    QCOMPARE(got, problem);
    // On any problem the result must be the defaults, with no labels.
    if (problem != SettingsProblem::None) {
        QCOMPARE(s.enableSerialLabelMap, false);   // labels off
        QVERIFY(s.serialMap.isEmpty());
    }
}

void TestLabelSettings::writeProblems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SettingsProblem>("problem");
    QTest::newRow("new file") << "" << SettingsProblem::None;
    // Writing over noise is expected to succeed by replacing the bytes.
    QTest::newRow("over random bytes") << "random" << SettingsProblem::None;
    QTest::newRow("a folder") << "folder" << SettingsProblem::NotWritten;
    QTest::newRow("below a plain file") << "under file" << SettingsProblem::NotWritten;
    QTest::newRow("read-only folder") << "read-only" << SettingsProblem::NotWritten;
}

void TestLabelSettings::writeProblems()
{
    QFETCH(QString, kind);
    QFETCH(SettingsProblem, problem);
    QTemporaryDir here;
    QString path = here.filePath("conf.ini");
    if (kind == "random") {
        writeFile(path, randomBytes(3000, 7));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "under file") {
        // A plain file sits where a folder would be needed, so no file can be made below it.
        writeFile(here.filePath("plain"), "x");
        path = here.filePath("plain/conf.ini");
    } else if (kind == "read-only") {
        // Owner read and search only, no write.
        QVERIFY(QFile::setPermissions(here.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QFile probe(here.filePath("probe"));
        // If the probe opens anyway, this user ignores folder permissions. The write bit is given
        // back before skipping so that QTemporaryDir can remove the folder.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(here.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("this user writes into read-only folders (root)");
        }
    }
    LabelSettings s;
    s.enableSerialLabelMap = true;
    s.serialMap = {{"1234", "Lab PC"}};
    QCOMPARE(writeSettings(s, path), problem);
    // A successful write must read back cleanly with the same labels and switch.
    if (problem == SettingsProblem::None) {
        SettingsProblem back = SettingsProblem::NotWritten;
        const LabelSettings read = readSettings(path, &back);
        QCOMPARE(back, SettingsProblem::None);
        QCOMPARE(read.serialMap, s.serialMap);
        QCOMPARE(read.enableSerialLabelMap, true);
    }
    // Write permission is restored on every row so the temporary folder can be deleted.
    QFile::setPermissions(here.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Seats beside the labels: both groups come back whole, labels of keys
// without seats and seats of keys without labels included.
void TestLabelSettings::seatsRoundTrip()
{
    const QString path = dir.filePath("seats.ini");
    LabelSettings s;
    s.enableSerialLabelMap = true;
    s.serialMap = {{"1234", "Lab PC"}, {"5678", "Hall"}};
    s.seats = {{"1234", 10}, {"9999", 3}};
    writeSettings(s, path);
    const LabelSettings back = readSettings(path);
    QCOMPARE(back.serialMap, s.serialMap);
    QCOMPARE(back.seats, s.seats);

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The file must hold a [Seats] group with both counts, key 1234 before 9999, one per line.
    QVERIFY2(text.contains("[Seats]\n1234=10\n9999=3\n"), text.constData());
}

void TestLabelSettings::seatsNotKnown_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("seats");   // 0: unknown
    QTest::newRow("count") << QByteArray("12") << 12;
    QTest::newRow("blanks around") << QByteArray(" 7 ") << 7;
    // Only a whole positive count that fits is kept; zero, negatives, fractions, words, empty
    // values, lists and overlarge numbers all read as unknown.
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("negative") << QByteArray("-4") << 0;
    QTest::newRow("fraction") << QByteArray("2.5") << 0;
    QTest::newRow("text") << QByteArray("ten") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
    QTest::newRow("list") << QByteArray("1, 2") << 0;
    QTest::newRow("too large") << QByteArray("99999999999") << 0;
}

// A value that is no count is an unknown count: the labels, the switch and
// the other keys' seats read as ever.
void TestLabelSettings::seatsNotKnown()
{
    QFETCH(QByteArray, value);
    QFETCH(int, seats);
    const QString path = dir.filePath("bad-seats.ini");
    // Each row starts from no file, since every row writes this same path.
    QFile::remove(path);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[main]\nEnableSerialLabelMap=true\n[SerialMap]\n42=Front desk\n43=Lab, north\n"
                "[Seats]\n42=" + value + "\n43=5\n");
    }
    const LabelSettings s = readSettings(path);
    QCOMPARE(s.enableSerialLabelMap, true);
    QCOMPARE(s.serialMap, (QHash<QString, QString>{{"42", "Front desk"}, {"43", "Lab, north"}}));
    // Key 43's valid count must be read whatever 42's value is.
    QCOMPARE(s.seats.value("43"), 5);
    // An unknown count leaves the key out of the map rather than storing 0.
    QCOMPARE(s.seats.contains("42"), seats > 0);
    QCOMPARE(s.seats.value("42"), seats);
}

QTEST_GUILESS_MAIN(TestLabelSettings)
#include "tst_labelsettings.moc"
