// The XML reader: decoding in one pass, CDATA, text runs, comments and processing
// instructions skipped, mismatches reported, limits on depth and references.
#include <gtest/gtest.h>

#include "online/xml_reader.h"
#include "platform/log.h"

namespace {

class XmlReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogQuiet(true);
    pf::setLogCapture(true);
    pf::takeCapturedLog();
  }
  void TearDown() override { pf::setLogCapture(false); }
  const kv::XmlReader& xml = kv::XmlParser;
};

TEST_F(XmlReaderTest, DecodesReferencesOnceInOnePass) {
  struct Case {
    const char* in;
    std::string out;
  };
  const Case cases[] = {
      {"it&#8217;s", "it's"},
      {"a&#8212;b&#8230;", "a--b..."},
      {"&#8220;q&#8221; &#8214; &#8226;", "\"q\" (tm) ."},
      {"x&#9999;y", "xy"},                    // 1000 and more, outside the table: removed
      {"&#233;", std::string(1, '\xe9')},     // below 256: that byte
      {"&#300;|&#999;", "|"},                 // 256 to 999: removed
      {"&amp;lt;", "&lt;"},
      {"&#x26;lt;", "&lt;"},                  // what a reference makes is not read again
      {"&#x41;&#x3c;&#x1F600;", "A<"},        // hex above 255: removed
      {"&#99999999999999999999;z", "z"},      // overflowing: removed
      {"&quot;&apos;&gt;&lt;", "\"'><"},
      {"fish & chips &unknown; &#;", "fish & chips &unknown; &#;"},
  };
  for (const Case& c : cases) EXPECT_EQ(xml.FromXmlString(c.in), c.out) << c.in;
}

TEST_F(XmlReaderTest, TextRunsCdataAndAttributes) {
  auto doc = xml.ParseXmlText(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY x \"y\">]>\n<rss version='2.0' a-b.c=\"1&amp;2\">"
      "<title><![CDATA[Less <b>than</b> < that]]></title><s> a </s><nl>\n</nl>"
      "<dc:creator>me</dc:creator><empty x=\"1\"/><mixed>one<![CDATA[ & two]]>three</mixed></rss>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->name, "rss");
  EXPECT_EQ(doc->properties.at("version"), "2.0");
  EXPECT_EQ(doc->properties.at("a-b.c"), "1&2");
  ASSERT_EQ(doc->child.size(), 6u);
  EXPECT_EQ(doc->child[0].text(), "Less <b>than</b> < that");  // whole, undecoded, no nodes
  EXPECT_TRUE(doc->child[0].child.empty());
  EXPECT_EQ(doc->child[1].text(), " a ");
  EXPECT_FALSE(doc->child[2].value.has_value());  // a line break only: no value
  EXPECT_EQ(doc->child[3].name, "dc:creator");
  EXPECT_EQ(doc->child[4].properties.at("x"), "1");
  EXPECT_EQ(doc->child[5].text(), "one & twothree");
}

TEST_F(XmlReaderTest, CommentsAndInstructionsAreSkippedNotScanned) {
  auto doc = xml.ParseXmlText("<feed><!-- an old <b> tag --><item>x<?pi <c> ?>y</item></feed>");
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->child.size(), 1u);
  EXPECT_EQ(doc->child[0].text(), "xy");
}

TEST_F(XmlReaderTest, ErrorsGiveNothingAndOneLogLine) {
  struct Case {
    const char* in;
    const char* line;
  };
  const Case cases[] = {
      {"<a><b></a>", "XmlParser: trying to close <b> with <a>"},
      {"</a>", "XmlParser: nothing to close with a"},
      {"<a><b>", "XmlParser: unclosed b"},
      {"<a><![CDATA[never ends</a>", "XmlParser: unterminated CDATA section"},
      {"no markup at all", "XmlParser: no element found"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(xml.ParseXmlText(c.in)) << c.in;
    EXPECT_NE(pf::takeCapturedLog().find(c.line), std::string::npos) << c.in;
  }
}

TEST_F(XmlReaderTest, DepthIsLimited) {
  std::string deep, close;
  for (int i = 0; i < 256; ++i) deep += "<d>", close += "</d>";
  EXPECT_TRUE(xml.ParseXmlText(deep + close));
  EXPECT_FALSE(xml.ParseXmlText("<d>" + deep + close + "</d>"));
  EXPECT_NE(pf::takeCapturedLog().find("nested deeper than 256"), std::string::npos);
}

// Replies and feeds come from outside. Each of these once made the reader scan to
// the end of the text from every '<' or '&' (minutes for a megabyte); read in one
// pass they give their answer at once.
TEST_F(XmlReaderTest, HostileMegabytesAreReadToTheirAnswer) {
  auto repeated = [](const std::string& unit) {
    std::string out;
    while (out.size() < 1024 * 1024) out += unit;
    return out;
  };
  struct Case {
    const char* what;
    std::string text;
    const char* line;  // the log line of a document that gives nothing
  };
  const Case failing[] = {
      {"'<a' only", repeated("<a"), "XmlParser: no element found"},
      {"'<a' with an open quote", repeated("<a '"), "XmlParser: no element found"},
      {"'</a' only", repeated("</a"), "XmlParser: no element found"},
      {"an element never closed", "<r>" + repeated("<a"), "XmlParser: unclosed r"},
  };
  for (const Case& c : failing) {
    EXPECT_FALSE(xml.ParseXmlText(c.text)) << c.what;
    EXPECT_NE(pf::takeCapturedLog().find(c.line), std::string::npos) << c.what;
  }
  for (const std::string& text : {repeated("&"), repeated("&#"), repeated("&#x1"), repeated("<a '&")}) {
    const auto doc = xml.ParseXmlText("<r>" + text + "</r>");
    ASSERT_TRUE(doc) << text.substr(0, 8);
    EXPECT_EQ(doc->text(), text) << text.substr(0, 8);  // no reference, no tag: the text itself
  }
}

TEST_F(XmlReaderTest, LoadFileReportsAMissingFile) {
  EXPECT_FALSE(xml.loadFile("no-such-feed.rss", pf::Folder::Caches));
  EXPECT_NE(pf::takeCapturedLog().find("XmlParser: cannot open"), std::string::npos);
}

}  // namespace
