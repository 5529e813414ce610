// The XML reader on what it reads: an RSS feed of 1 and 2 MiB (the 2 MiB parse must
// stay under 2.5 times the 1 MiB one: the reader is linear), a malformed megabyte of
// each hostile kind (under 3 times the well-formed 1 MiB feed) and a record store
// reply of 64 attributes.
#include <benchmark/benchmark.h>

#include <string>

#include "online/cloud_client.h"
#include "online/xml_reader.h"
#include "platform/log.h"

namespace {

std::string generatedFeed(size_t bytes) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Bench</title>";
  for (int i = 0; xml.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    xml += "<item><title>Story " + n + " &amp; more &#8217;quoted&#8217;</title><link>https://news.example.org/" + n +
           "</link><pubDate>Mon, 10 Jun 2019 10:00:00 +0000</pubDate><description><![CDATA[<p>Body of story " +
           n + " with <b>markup</b> inside.</p>]]></description><!-- note " + n + " --></item>";
  }
  return xml + "</channel></rss>";
}

void BM_FeedParse(benchmark::State& state) {
  pf::setLogQuiet(true);
  const std::string feed = generatedFeed(static_cast<size_t>(state.range(0)) * 1024 * 1024);
  for (auto _ : state) {
    auto doc = kv::XmlParser.ParseXmlText(feed);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(feed.size()));
}
BENCHMARK(BM_FeedParse)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A malformed megabyte must take no longer than about three well-formed ones: each
// kind once made the reader scan to the end from every '<' or '&'.
void BM_MalformedParse(benchmark::State& state) {
  pf::setLogQuiet(true);
  static constexpr const char* kUnits[] = {"<a", "<a '", "&", "&#x1", "</a"};
  const std::string unit = kUnits[state.range(0)];
  std::string text = "<r>";
  while (text.size() < 1024 * 1024) text += unit;
  state.SetLabel("1 MiB of " + unit);
  for (auto _ : state) {
    auto doc = kv::XmlParser.ParseXmlText(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MalformedParse)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_ReplyOf64Attributes(benchmark::State& state) {
  std::string xml = "<GetAttributesResponse xmlns=\"http://sdb.amazonaws.com/doc/2009-04-15/\"><GetAttributesResult>";
  for (int i = 0; i < 64; ++i)
    xml += "<Attribute><Name>Attribute" + std::to_string(i) + "</Name><Value>" + std::string(40, 'v') +
           "</Value></Attribute>";
  xml += "</GetAttributesResult><ResponseMetadata><RequestId>r</RequestId></ResponseMetadata></GetAttributesResponse>";
  for (auto _ : state) {
    auto reply = kv::CloudClient::parseReply(xml, 200);
    benchmark::DoNotOptimize(reply);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_ReplyOf64Attributes);

}  // namespace

BENCHMARK_MAIN();
