/*
 * Sends signed form posts to a remote record store and turns its XML answers into CloudReply
 * records. An operation first narrows the caller's parameters with taken(), then send() checks the
 * settings, signs, posts and returns a sequence number, or 0 if nothing was sent. The answer comes
 * later through the callback given to newDB and carries that same number, while a connection
 * problem goes to the failure callback instead. The number counter is shared by all clients. Two
 * small text helpers for padded numbers and short name codes stand at the end and use none of
 * this.
 */
#include "online/cloud_client.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "online/service_endpoint.h"
#include "online/xml_reader.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "shell/game_state.h"

namespace kv {

namespace {

// Numbers are never reused in a run, so a reply to a client that has since been
// replaced can never pass for a reply to the new one.
std::atomic<uint64_t> nextSequence{1};
constexpr size_t kSentKept = 32;

// Pairs the root element of an answer with the name callers see in CloudReply::name. A root that
// is not in the table leaves that name empty.
struct ReplyKind {
  const char* element;
  const char* name;
};
// "DELETE_ATTRIBTUES" is the name the game has always dispatched on.
constexpr ReplyKind kReplyKinds[] = {
    {"ListDomainsResponse", "LIST_ALL_DOMAINS"},
    {"CreateDomainResponse", "CREATE_DOMAIN"},
    {"DeleteDomainResponse", "DELETE_DOMAIN"},
    {"DomainMetadataResponse", "DOMAIN_METADATA"},
    {"PutAttributesResponse", "PUT_ATTRIBUTES"},
    {"GetAttributesResponse", "GET_ATTRIBUTES"},
    {"BatchPutAttributesResponse", "BATCH_PUT_ATTRIBUTES"},
    {"BatchDeleteAttributesResponse", "BATCH_DELETE_ATTRIBUTES"},
    {"DeleteAttributesResponse", "DELETE_ATTRIBTUES"},
    {"SelectResponse", "SELECT"},
};

// An <Attribute> element's name and value, read by element name.
void readAttribute(const XmlNode& attribute, std::map<std::string, std::string>& into) {
  // An attribute without a name is skipped, as there is no key to store it under; one without a
  // value is kept with empty text.
  const XmlNode* name = attribute.find("Name");
  if (!name) return;
  const XmlNode* value = attribute.find("Value");
  into[name->text()] = value ? value->text() : "";  // a name given twice keeps the later value
}

// The parameters an operation takes from the caller's record; the rest are dropped.
enum ParamField : unsigned {
  // Each value is a single bit, so an operation can join several with | and taken() can test them
  // one by one. A new field needs the next power of two and a line in taken().
  kDomain = 1,
  kItem = 2,
  kAttribute = 4,
  kAttributeName = 8,
  kConsistentRead = 16,
  kSelectExpression = 32,
  kNextToken = 64,
  kMaxDomains = 128,
  kMaxItems = 256,
};

// Starts from a fresh record and copies only the marked fields, so a leftover NextToken in the
// caller's record, for instance, does not reach a PutAttributes request.
CloudParams taken(const CloudParams& p, unsigned fields) {
  CloudParams q;
  if (fields & kDomain) q.DomainName = p.DomainName;
  if (fields & kItem) q.ItemName = p.ItemName;
  if (fields & kAttribute) q.Attribute = p.Attribute;
  if (fields & kAttributeName) q.AttributeName = p.AttributeName;
  if (fields & kConsistentRead) q.ConsistentRead = p.ConsistentRead;
  if (fields & kSelectExpression) q.SelectExpression = p.SelectExpression;
  if (fields & kNextToken) q.NextToken = p.NextToken;
  if (fields & kMaxDomains) q.MaxNumberOfDomains = p.MaxNumberOfDomains;
  if (fields & kMaxItems) q.MaxNumberOfItems = p.MaxNumberOfItems;
  return q;
}

}  // namespace

// Only stores the keys and the callback; nothing is checked or sent until the first operation.
CloudClient newDB(const std::string& accessKeyId, const std::string& secretAccessKey, CloudCallback callback) {
  CloudClient client;
  client.accessKeyId_ = accessKeyId;
  client.secretKey_ = secretAccessKey;
  client.callback_ = std::move(callback);
  return client;
}

uint64_t CloudClient::createDomain(const CloudParams& p) { return send("CreateDomain", taken(p, kDomain)); }
uint64_t CloudClient::listDomains(const CloudParams& p) {
  return send("ListDomains", taken(p, kMaxDomains | kNextToken));
}
uint64_t CloudClient::deleteDomain(const CloudParams& p) { return send("DeleteDomain", taken(p, kDomain)); }
uint64_t CloudClient::domainMetaData(const CloudParams& p) { return send("DomainMetadata", taken(p, kDomain)); }
uint64_t CloudClient::getAttributes(const CloudParams& p) {
  return send("GetAttributes", taken(p, kDomain | kItem | kAttributeName | kConsistentRead));
}
uint64_t CloudClient::putAttributes(const CloudParams& p) {
  return send("PutAttributes", taken(p, kDomain | kItem | kAttribute));
}
uint64_t CloudClient::deleteAttributes(const CloudParams& p) {
  return send("DeleteAttributes", taken(p, kDomain | kItem | kAttribute));
}
uint64_t CloudClient::select(const CloudParams& p) {
  return send("Select", taken(p, kSelectExpression | kConsistentRead | kNextToken | kMaxItems));
}

uint64_t CloudClient::send(const std::string& action, const CloudParams& params) {
  if (!configured()) {
    pf::log("Cloud record store not configured; " + action + " " + params.DomainName + " not sent");
    return 0;
  }
  std::string error;
  const auto endpoint = parseServiceEndpoint(pf::setting("record_store.endpoint"), error);
  // An address with a path is refused because the request is posted to the base address plus "/",
  // which would silently drop that path.
  if (!endpoint || !endpoint->path.empty()) {
    pf::log("CLOUD ERROR!!! record store address refused: " + (endpoint ? "it has a path" : error));
    return 0;
  }
  SigningContext context{accessKeyId_, secretKey_, endpoint->hostHeader, pf::systemUnixSeconds(),
                         versionPart1 + versionPart2 + versionPart3 + versionPart4};
  SignedRequest signedRequest = signStoreRequest(action, params, context);
  if (!signedRequest.error.empty()) {
    pf::log("CLOUD ERROR!!! " + action + " " + params.DomainName + " not sent: " + signedRequest.error);
    return 0;
  }

  // Taken only after every check has passed. The counter starts at 1, so a number given out here
  // is not confused with the 0 that means nothing was sent.
  const uint64_t sequence = nextSequence++;
  pf::HttpRequest request;
  request.method = "POST";
  request.url = endpoint->base() + "/";
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}};
  request.body = std::move(signedRequest.body);
  request.timeoutMs = 20000;
  // A redirect is not followed, so the signed body is not passed on to another address.
  request.followRedirects = false;
  request.maxBodyBytes = kMaxStoreReplyBytes;
  // The handler holds copies of the callbacks and the number, not the client itself, so the client
  // may be replaced or destroyed while the request is still under way.
  pf::httpRequest(std::move(request), [callback = callback_, failure = failure_, sequence](const pf::HttpResponse& r) {
    if (r.isError) {
      pf::log("CLOUD ERROR!!! Connection Problem");
      if (failure) failure(sequence);
      return;
    }
    CloudReply reply = parseReply(r.body, r.status);
    reply.sequence = sequence;
    if (callback) callback(reply);
  });

  // Keeps the caller's full parameters, not the narrowed ones. At the 33rd entry the oldest is
  // dropped, so the list stays at 32.
  sent_.push_back(params);
  if (sent_.size() > kSentKept) sent_.erase(sent_.begin());
  return sequence;
}

CloudReply CloudClient::parseReply(const std::string& body, long status) {
  CloudReply reply;
  reply.status = status;
  const std::optional<XmlNode> root = XmlParser.ParseXmlText(body);
  // An unreadable body still gives a reply with its HTTP status, but with no name and no data, so
  // the callback hears about it all the same.
  if (!root) {
    pf::log("CLOUD ERROR!!! unreadable reply, status " + std::to_string(status));
    return reply;
  }
  for (const ReplyKind& k : kReplyKinds)
    if (root->name == k.element) reply.name = k.name;
  // An unknown root or one without children ends here. The operations that only write or delete
  // get past this with their name set, but match no branch below and so carry no data.
  if (reply.name.empty() || root->child.empty()) return reply;

  // The first child is taken as the result by its position, without looking at its name, so the
  // branches below depend on the result coming before anything else.
  const XmlNode& resultElement = root->child.front();
  if (reply.name == "LIST_ALL_DOMAINS") {
    for (const XmlNode& c : resultElement.child)
      if (c.name == "DomainName") reply.domainNames.push_back(c.text());
    reply.anyResults = !reply.domainNames.empty();
  } else if (reply.name == "GET_ATTRIBUTES") {
    for (const XmlNode& c : resultElement.child)
      if (c.name == "Attribute") readAttribute(c, reply.result);
    reply.anyResults = !reply.result.empty();
  } else if (reply.name == "DOMAIN_METADATA") {
    for (const XmlNode& c : resultElement.child) reply.result[c.name] = c.text();
    reply.anyResults = !reply.result.empty();
  } else if (reply.name == "SELECT") {
    // A NextToken is no item; nothing in the game pages.
    for (const XmlNode& item : resultElement.child) {
      if (item.name != "Item") continue;
      std::map<std::string, std::string> entry;
      // The record's own name goes in beside its attributes under "ItemName". It is stored first,
      // so an attribute of that same name would replace it.
      if (const XmlNode* name = item.find("Name")) entry["ItemName"] = name->text();
      for (const XmlNode& c : item.child)
        if (c.name == "Attribute") readAttribute(c, entry);
      reply.items.push_back(std::move(entry));
    }
    reply.anyResults = !reply.items.empty();
  }
  return reply;
}

// Pads with zeros on the left: 7 at width 3 gives "007". A number already as long as the width is
// returned whole, so 1234 at width 3 stays "1234".
std::string fontLoadZeros(long long number, int width) {
  std::string text = std::to_string(number);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return text;
}

// Takes the last word of the trimmed name and cuts it to three characters, so " Anna Berg " gives
// "BER". A name that is empty or only blanks gives an empty code.
std::string getNameCode(const std::string& name) {
  const auto first = name.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = name.find_last_not_of(" \t\r\n");
  const std::string trimmed = name.substr(first, last - first + 1);
  const auto blank = trimmed.find_last_of(" \t");
  const std::string surname = blank == std::string::npos ? trimmed : trimmed.substr(blank + 1);
  // Three characters, a multi-byte UTF-8 character counting as one.
  std::string code;
  int chars = 0;
  for (size_t i = 0; i < surname.size() && chars < 3;) {
    const unsigned char c = static_cast<unsigned char>(surname[i]);
    // The lead byte tells the character's length: 0xC3 shifted right by 5 is 6, so it starts a
    // two-byte character. "Núñez" gives "Núñ", five bytes for three characters, and the accented
    // letters keep their case.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    // A character cut off at the end of the name is limited to the bytes that are left, so i does
    // not run past the end.
    len = std::min(len, surname.size() - i);
    if (len == 1) code += static_cast<char>(std::toupper(c));
    else code += surname.substr(i, len);
    i += len;
    ++chars;
  }
  return code;
}

}  // namespace kv
