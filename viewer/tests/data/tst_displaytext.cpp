// Display length of texts from the log.

#include "displaytext.h"

#include <QtTest>

// Checks that displayText cuts a text to at most max UTF-16 code units, with an ellipsis ending
// any cut text, and that a very long text is cut to kDisplayLength.
class TestDisplayText : public QObject
{
    Q_OBJECT

private slots:
    void cuts_data();
    void cuts();
    void longTextIsCheap();
};

void TestDisplayText::cuts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("shown");

    const QString e(QChar(0x2026));
    QTest::newRow("short") << "PC-01" << 64 << "PC-01";
    QTest::newRow("exactly max") << QString(64, 'x') << 64 << QString(64, 'x');
    // One over max keeps max - 1 characters and gives the last place to the ellipsis, so the shown
    // length is exactly 64.
    QTest::newRow("one over") << QString(65, 'x') << 64 << QString(63, 'x') + e;
    QTest::newRow("empty") << "" << 64 << "";
    QTest::newRow("max 1") << "abc" << 1 << e;
    // max 0 leaves no room even for the ellipsis, so nothing is shown.
    QTest::newRow("max 0") << "abc" << 0 << "";
    // "ab" then U+1F600 (a surrogate pair) then "cd": cutting after 3 code
    // units would leave half a pair.
    QTest::newRow("surrogate pair kept whole")
        << QString("ab") + QString::fromUcs4(U"\U0001F600") + "cd" << 4 << "ab" + e;
}

void TestDisplayText::cuts()
{
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, shown);
    QCOMPARE(displayText(text, max), shown);
    // The length bound is checked on every row; qMax turns a negative max into 0.
    QVERIFY(displayText(text, max).size() <= qMax(max, 0));
}

void TestDisplayText::longTextIsCheap()
{
    // A million characters through the default length.
    const QString huge(1000000, 'k');
    const QString shown = displayText(huge);
    QCOMPARE(shown.size(), kDisplayLength);
    QVERIFY(shown.endsWith(QChar(0x2026)));
}

QTEST_APPLESS_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
