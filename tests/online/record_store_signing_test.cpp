// Signing of record store requests against answers computed outside the game, the
// value encoding, the attribute indices, the refusals, and the reply events.
#include <gtest/gtest.h>

#include "online/cloud_client.h"
#include "online/record_store_request.h"

namespace {

// 2014-06-10 09:05:07 UTC.
constexpr int64_t kWhen = 1402391107;

// Every input that varies between runs is fixed here, the clock included, so a signature can be
// compared with a constant. The time comes back as the value of the Timestamp attribute and the
// last field as the value of AppVersion.
kv::SigningContext knownContext() {
  return {"KVTEST0ACCESS0KEY001", "S2VsdmFub3JUZXN0U2VjcmV0S2V5MDAwMDAwMDA=", "records.example.test", kWhen, "400d"};
}

// Returns everything after the marker, whose 11 characters include the equals sign, so
// SignatureMethod and SignatureVersion don't match it. A parameter placed after the signature
// would end up in the result and fail the comparison.
std::string signatureOf(const kv::SignedRequest& r) { return r.body.substr(r.body.rfind("&Signature=") + 11); }

// The expected signatures are in the form the body carries: 20 bytes of HMAC-SHA1 make 28 base64
// characters, the last one padding, and then / + and = are percent-encoded as %2F, %2B and %3D.
TEST(RecordStoreSigning, KnownAnswers) {
  kv::CloudParams get;
  get.DomainName = "ovPlayer";
  get.ItemName = "ABC123";
  get.AttributeName = {"RaceID"};
  get.ConsistentRead = true;
  EXPECT_EQ(signatureOf(kv::signStoreRequest("GetAttributes", get, knownContext())),
            "%2FueCfrtMAaQO%2Fx%2BpI9%2BYglVuRq4%3D");

  kv::CloudParams put;
  put.DomainName = "ovPlayer";
  put.ItemName = "ABC123";
  // The empty Timestamp value is a request to fill it in: the context's time is sent in its place.
  put.Attribute = {{"Name", std::string("A\xc3\xa9 b~c-d_e.f\nG"), true}, {"Timestamp", std::string(""), true}};
  const kv::SignedRequest r = kv::signStoreRequest("PutAttributes", put, knownContext());
  EXPECT_EQ(signatureOf(r), "Jgl4wm82wx8LnlGs7PPnySHPrkc%3D");
  // The line feed is stored with a carriage return before it; - _ . ~ stay plain.
  EXPECT_NE(r.body.find("Attribute.01.Value=A%C3%A9%20b~c-d_e.f%0D%0AG"), std::string::npos);
  // The time stamp's colons arrive encoded once.
  EXPECT_NE(r.body.find("Attribute.02.Value=2014-06-10T09%3A05%3A07Z"), std::string::npos);
  // 26 characters are the method and its line feed (5), the host (20) and one more line feed.
  EXPECT_EQ(r.stringToSign.substr(0, 26), "POST\nrecords.example.test\n");
}

TEST(RecordStoreSigning, BodyOrderIndicesAndFilledInValues) {
  kv::CloudParams put;
  put.DomainName = "ovRace";
  put.ItemName = "X";
  // Ten entries take the index across the step from one digit to two: the ninth must be 09 and the
  // tenth 10, so that sorting the names as text keeps the entries in their order.
  for (int k = 1; k <= 10; ++k) put.Attribute.push_back({"N" + std::to_string(k), std::string("v"), true});
  put.Attribute.push_back({"AppVersion", std::string("ignored"), true});
  put.Attribute.push_back({"NoValue", std::nullopt, false});
  // The order in the body ignores case: Attribute comes before AWSAccessKeyId, though by byte
  // value the capital W would sort ahead of the small t.
  const std::string body = kv::signStoreRequest("PutAttributes", put, knownContext()).body;
  EXPECT_EQ(body.find("Action=PutAttributes&Attribute.01.Name=N1&Attribute.01.Replace=true&Attribute.01.Value=v"), 0u);
  EXPECT_NE(body.find("Attribute.09.Name=N9"), std::string::npos);
  EXPECT_NE(body.find("Attribute.10.Name=N10"), std::string::npos);
  EXPECT_NE(body.find("Attribute.11.Value=400d"), std::string::npos);
  // An entry without value (and without Replace) sends its name only.
  EXPECT_NE(body.find("Attribute.12.Name=NoValue&AWSAccessKeyId="), std::string::npos);
  EXPECT_EQ(body.find("Attribute.12.Replace"), std::string::npos);
  const size_t tail = body.find("&DomainName=ovRace&ItemName=X&SignatureMethod=HmacSHA1&SignatureVersion=2&Timestamp=");
  EXPECT_NE(tail, std::string::npos);
  // A missing key id would give npos, which is not less than any position, so this also checks
  // that the parameter is there.
  EXPECT_LT(body.find("AWSAccessKeyId="), tail);
  // The secret is a key, never a parameter.
  EXPECT_EQ(body.find("S2VsdmFub3J"), std::string::npos);
}

TEST(RecordStoreSigning, RefusesWhatTheStoreCannotTake) {
  kv::CloudParams many;
  // 100 is the first count that a two-digit index cannot number.
  for (int k = 1; k <= 100; ++k) many.Attribute.push_back({"N", std::string("v"), true});
  EXPECT_FALSE(kv::signStoreRequest("PutAttributes", many, knownContext()).error.empty());

  kv::CloudParams big;
  big.Attribute = {{"Actions", std::string(1024, 'x'), true}};
  // Exactly 1024 bytes still pass. This request has no domain or item name either, so the refusals
  // around it come from the attributes alone.
  EXPECT_TRUE(kv::signStoreRequest("PutAttributes", big, knownContext()).error.empty());
  big.Attribute = {{"Actions", std::string(1020, 'x') + "\n\n\n\n\n", true}};  // 1030 once CRLF
  const kv::SignedRequest refused = kv::signStoreRequest("PutAttributes", big, knownContext());
  EXPECT_FALSE(refused.error.empty());
  // A refused request leaves no body, so a caller that overlooks the error has nothing to send.
  EXPECT_TRUE(refused.body.empty());
}

TEST(RecordStoreReplies, EventNamesAndResultsByElementName) {
  // The second attribute has its Value ahead of its Name, which a reader going by position would
  // swap.
  auto get = kv::CloudClient::parseReply(
      "<GetAttributesResponse xmlns=\"http://sdb.amazonaws.com/doc/2009-04-15/\"><GetAttributesResult>"
      "<Attribute><Name>RaceID</Name><Value>0000012</Value></Attribute>"
      "<Attribute><Value>late</Value><Name>BackupStatus</Name></Attribute>"
      "<Attribute><Name>RaceID</Name><Value>0000013</Value></Attribute>"
      "</GetAttributesResult><ResponseMetadata><RequestId>1</RequestId></ResponseMetadata></GetAttributesResponse>",
      200);
  EXPECT_EQ(get.name, "GET_ATTRIBUTES");
  EXPECT_TRUE(get.anyResults);
  EXPECT_EQ(get.result.at("RaceID"), "0000013");  // the later value wins
  EXPECT_EQ(get.result.at("BackupStatus"), "late");

  auto empty = kv::CloudClient::parseReply("<GetAttributesResponse><GetAttributesResult/></GetAttributesResponse>", 200);
  // The event name comes from the root element, so an answer without attributes still differs from
  // an error, whose name is empty.
  EXPECT_EQ(empty.name, "GET_ATTRIBUTES");
  EXPECT_FALSE(empty.anyResults);
  EXPECT_TRUE(empty.result.empty());

  EXPECT_EQ(kv::CloudClient::parseReply("<DeleteAttributesResponse><R/></DeleteAttributesResponse>", 200).name,
            "DELETE_ATTRIBTUES");
  auto error = kv::CloudClient::parseReply(
      "<Response><Errors><Error><Code>SignatureDoesNotMatch</Code></Error></Errors></Response>", 403);
  EXPECT_EQ(error.name, "");
  EXPECT_FALSE(error.anyResults);
  EXPECT_EQ(error.status, 403);
  // Markup that is never closed gives no event name even with status 200, so the status alone
  // doesn't tell a usable reply.
  EXPECT_EQ(kv::CloudClient::parseReply("<html><body>", 200).name, "");

  auto select = kv::CloudClient::parseReply(
      "<SelectResponse><SelectResult><Item><Name>A1</Name><Attribute><Name>K</Name><Value>V</Value></Attribute>"
      "</Item><NextToken>tok</NextToken></SelectResult></SelectResponse>",
      200);
  ASSERT_EQ(select.items.size(), 1u);
  // The item's own name is kept under the key ItemName in the same map as its attributes, and the
  // NextToken beside it doesn't count as an item.
  EXPECT_EQ(select.items[0].at("ItemName"), "A1");
  EXPECT_EQ(select.items[0].at("K"), "V");
  auto domains = kv::CloudClient::parseReply(
      "<ListDomainsResponse><ListDomainsResult><DomainName>ovPlayer</DomainName><NextToken>t</NextToken>"
      "<DomainName>ovRace</DomainName></ListDomainsResult></ListDomainsResponse>",
      200);
  // The token between the two names is passed over, and the names keep the order of the reply.
  EXPECT_EQ(domains.domainNames, (std::vector<std::string>{"ovPlayer", "ovRace"}));
}

}  // namespace
