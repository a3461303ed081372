// The text reader: free-format records, repeats, malformed records, text
// items and real forms.
#include "freeformat.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korva {
namespace {

// Reads two integers and a real from `text` (starting from 11, 22, 3.3),
// then one integer as the next record.
struct Outcome {
  std::int32_t i1 = 11, i2 = 22;
  double r = 3.3;
  std::int32_t next = -1;
};

Outcome ReadCase(const std::string& text) {
  std::istringstream in(text);
  TextReader reader(in, "case.dat");
  Outcome o;
  reader.Read({&o.i1, &o.i2, &o.r});
  reader.Read({&o.next});
  return o;
}

TEST(FreeFormat, RecordSemantics) {
  struct Case { const char* text; std::int32_t i1, i2; double r; std::int32_t next; };
  const Case cases[] = {
      {"1 2 3.5\n9\n", 1, 2, 3.5, 9},
      {"1,2,3.5\n9\n", 1, 2, 3.5, 9},
      {"  1 ,  2 ,3.5   7 8\n9\n", 1, 2, 3.5, 9},       // rest of the last line ignored
      {"1\n\n2\n3.5 4\n9\n", 1, 2, 3.5, 9},             // continues on following lines
      {"1 2 /\n9\n", 1, 2, 3.3, 9},                     // slash ends the record
      {"/ 5 5 5\n9\n", 11, 22, 3.3, 9},
      {"1,,3.5\n9\n", 1, 22, 3.5, 9},                   // empty value keeps the field
      {",,4\n9\n", 11, 22, 4.0, 9},
      {"1,2,\n3.5\n9\n", 1, 2, 3.5, 9},                 // trailing comma then line end
      {"1,2\n,3.5\n9\n", 1, 2, 3.5, 9},                 // line end then comma: one separator
      {"1,\n,3.5\n9\n", 1, 22, 3.5, 9},                 // comma, line end, comma: a null
      {"2*7 1.5E2\n9\n", 7, 7, 150.0, 9},               // repeat count
      {"2* 1.5D-1\n9\n", 11, 22, 0.15, 9},              // r* alone: r nulls
      {"3*4\n9\n", 4, 4, 4.0, 9},
      {"+1 -2 -.5e+1\n9\n", 1, -2, -5.0, 9},
      {"1 2 1.5+2\n9\n", 1, 2, 150.0, 9},               // exponent without its letter
      {"1 2 5.\n9\n", 1, 2, 5.0, 9},
      {"1 2 7\n9\n", 1, 2, 7.0, 9},                     // integer form for a real
      {"1\t2\t3.25\r\n9\r\n", 1, 2, 3.25, 9},           // tabs and CRLF line ends
      {"1 2 1d3 / 4\n9\n", 1, 2, 1000.0, 9},
  };
  for (const Case& c : cases) {
    Outcome o = ReadCase(c.text);
    EXPECT_EQ(o.i1, c.i1) << c.text;
    EXPECT_EQ(o.i2, c.i2) << c.text;
    EXPECT_DOUBLE_EQ(o.r, c.r) << c.text;
    EXPECT_EQ(o.next, c.next) << c.text;
  }
}

// A repeat gives only the copies the caller can use: a 998-character line of
// "100000*1" items stands for 11 million values, of which 50 are taken.
TEST(FreeFormat, RepeatsStopWhereTheCallerStops) {
  std::string line;
  while (line.size() + 9 <= 998) line += "100000*1 ";
  std::vector<FreeItem> items = SplitFreeLine(line, 50);
  ASSERT_EQ(items.size(), 50u);
  for (const FreeItem& item : items) EXPECT_EQ(item.text, "1");
  items = SplitFreeLine("3*word 2*x", 1);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "word");
  // Unbounded, every copy; a slash still ends the line.
  EXPECT_EQ(SplitFreeLine("3*4 2* 5 / 6").size(), 7u);
  // Nothing past the last item taken is looked at.
  EXPECT_EQ(SplitFreeLine("1 2 'open", 2).size(), 2u);
  EXPECT_THROW(SplitFreeLine("1 2 'open", 3), std::invalid_argument);

  // A record takes its values from the repeat one at a time.
  std::istringstream in(line + "\n9\n");
  TextReader reader(in, "case.dat");
  std::int32_t a = 0, b = 0, next = 0;
  reader.Read({&a, &b});
  reader.Read({&next});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(next, 9);
}

TEST(FreeFormat, MalformedRecordsNameTheLine) {
  struct Case { const char* text; int line; const char* problem; };
  const Case cases[] = {
      {"1 2.5 3\n", 1, "AN INTEGER WAS EXPECTED BUT \"2.5\" WAS FOUND"},
      {"1\n2 abc\n", 2, "A NUMBER WAS EXPECTED BUT \"abc\" WAS FOUND"},
      {"1 2\n", 0, "THE FILE ENDS AFTER LINE 1, BEFORE THIS RECORD IS COMPLETE"},
      {"", 0, "THE FILE ENDS BEFORE THIS RECORD"},
      {"1 0*2 3\n", 1, "BAD REPEAT COUNT \"0*\""},
      {"1 2 3e\n", 1, "A NUMBER WAS EXPECTED BUT \"3e\" WAS FOUND"},
      {"1 2 nan\n", 1, "A NUMBER WAS EXPECTED BUT \"nan\" WAS FOUND"},
      {"1 2 .\n", 1, "A NUMBER WAS EXPECTED BUT \".\" WAS FOUND"},
      {"1 99999999999 3\n", 1, "AN INTEGER WAS EXPECTED BUT \"99999999999\" WAS FOUND"},
  };
  for (const Case& c : cases) {
    try {
      std::istringstream in(c.text);
      TextReader reader(in, "case.dat");
      reader.SetRecord("RECORD 4");
      std::int32_t i1 = 0, i2 = 0;
      double r = 0;
      reader.Read({&i1, &i2, &r});
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const InputError& e) {
      EXPECT_EQ(e.file(), "case.dat");
      EXPECT_EQ(e.record(), "RECORD 4");
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_EQ(e.problem(), c.problem) << c.text;
    }
  }
}

TEST(FreeFormat, TextItemsAndFixedLines) {
  std::istringstream in("'it''s here' rest\nfirst line that is long\nshort\n");
  TextReader reader(in, "names.dat");
  std::string word;
  reader.Read({TextItem{&word, 64}});
  EXPECT_EQ(word, "it's here");
  std::string fixed;
  reader.ReadFixedRequired(fixed, 10);
  EXPECT_EQ(fixed, "first line");
  EXPECT_TRUE(reader.ReadFixed(fixed, 8));
  EXPECT_EQ(fixed, "short   ");
  EXPECT_FALSE(reader.ReadFixed(fixed, 8));  // end of file leaves the field
  EXPECT_EQ(fixed, "short   ");
  EXPECT_EQ(reader.line(), 3);
}

TEST(FreeFormat, RealForms) {
  EXPECT_EQ(ParseReal("1.5Q2"), 150.0);
  EXPECT_EQ(ParseReal("-0.25d-2"), -0.0025);
  EXPECT_EQ(ParseReal(".5"), 0.5);
  EXPECT_FALSE(ParseReal("1.2.3"));
  EXPECT_FALSE(ParseReal("e5"));
  EXPECT_FALSE(ParseReal("1,5"));
  EXPECT_EQ(ParseInteger("-42"), -42);
  EXPECT_FALSE(ParseInteger("4e1"));
  EXPECT_FALSE(ParseInteger("-"));
}

}  // namespace
}  // namespace korva
