/*
 * Runs HTTP requests over one libcurl multi handle, with no lock and no thread of its own. Send
 * checks the options, pairs a shared request object with an easy handle in a Transfer, and queues
 * it. Bytes move only when Poll steps the set: the libcurl callbacks fill the request with headers
 * and body, then Poll turns the finished messages into a status and an error text and drops the
 * transfers. Callers hold the same request object, so they see results without asking the client.
 * HttpRequestAccess is the one door through which the client code changes a request's private
 * fields.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <list>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/crypto/UriEscape.h"

namespace engine {
namespace {

// The size test comes first because this form of std::equal reads as many characters from b as a
// has. The casts matter too: tolower is undefined for negative char values.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Line ends are stripped only at the back, since libcurl passes each header line with its CR LF
// still on it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// The cast keeps bytes of 128 and up from counting as negative, so UTF-8 text passes; only 0 to 31
// and 127 are refused.
bool HasControl(std::string_view text, bool allowTab) {
  return std::any_of(text.begin(), text.end(), [allowTab](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 32 && !(allowTab && c == '\t')) || c == 127;
  });
}

// A header the caller builds from outside data (a nonce from a reply, a token)
// must not be able to end its line and start another.
bool ValidHeader(const HttpHeader& header) {
  // A tab is legal inside a header value but not in a name.
  if (header.name.empty() || HasControl(header.name, false) || HasControl(header.value, true)) return false;
  return std::none_of(header.name.begin(), header.name.end(),
                      [](char c) { return c == ':' || c == ' ' || c == '\t'; });
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string NoProxyList() {
  // Loopback never goes through a proxy; other exceptions come from the environment.
  std::string list = "127.0.0.1,localhost,::1";
  // Setting CURLOPT_NOPROXY makes libcurl ignore these variables, so they are merged here. The
  // first one that is not empty wins: with no_proxy set to "a.lan" the list ends in "::1,a.lan"
  // and NO_PROXY is not read.
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* value = std::getenv(name); value && *value) {
      list += ",";
      list += value;
      break;
    }
  }
  return list;
}

}  // namespace

const char* ToString(HttpStatus status) {
  switch (status) {
    case HttpStatus::InProgress: return "InProgress";
    case HttpStatus::Succeeded: return "Succeeded";
    case HttpStatus::HttpError: return "HttpError";
    case HttpStatus::Failed: return "Failed";
    case HttpStatus::TimedOut: return "TimedOut";
    case HttpStatus::Cancelled: return "Cancelled";
  }
  return "?";
}

// For a repeated header this gives only the first value; walk ResponseHeaders() to see the rest.
std::optional<std::string> HttpRequest::ResponseHeader(std::string_view name) const {
  for (const HttpHeader& header : responseHeaders_) {
    if (EqualsNoCase(header.name, name)) return header.value;
  }
  return std::nullopt;
}

// Touches only the request. The client notices IsDone at its next Poll and drops the transfer; a
// request that has already ended keeps its result.
void HttpRequest::Cancel() {
  if (IsDone()) return;
  body_.clear();
  Finish(HttpStatus::Cancelled, "cancelled");
}

// Overwrites whatever result is there, so callers must make sure that the request is still
// running.
void HttpRequest::Finish(HttpStatus status, std::string error) {
  status_ = status;
  error_ = std::move(error);
  if (status == HttpStatus::Succeeded) progress_ = 1.0f;
}

// ---- client ----

namespace {

// One running request and the libcurl state that belongs to it.
struct Transfer {
  // Shared ownership keeps the request alive while libcurl holds a raw pointer to it, even if the
  // caller has let go of theirs.
  HttpRequestPtr request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // The easy handle goes first because it still points at the header list, which libcurl does not
  // copy. It must have left the multi handle before this runs.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  // A list, because libcurl keeps pointers to each Transfer and its error buffer; elements must
  // not move when others come or go.
  std::list<Transfer> transfers;
  std::string noProxy = NoProxyList();

  // Detaches the handle before erase destroys it. The iterator is invalid afterwards, so loops
  // take the next one first.
  void Remove(std::list<Transfer>::iterator it) {
    curl_multi_remove_handle(multi, it->easy);
    transfers.erase(it);
  }
};

// What the client and its libcurl callbacks may change in a request.
struct HttpRequestAccess {
  // False when the data would take the body past its bound: the body is
  // dropped and the transfer is to stop.
  static bool AppendBody(HttpRequest& r, std::string_view data) {
    // The room left is computed by subtraction, with min guarding against unsigned wrap-around.
    // With a bound of 10 and 8 bytes held, a chunk of 2 fits and one of 3 does not. The flag is
    // tested too, since the emptied body would otherwise accept later chunks.
    if (r.tooLarge_ || data.size() > r.maxReplyBytes_ - std::min<std::uint64_t>(r.body_.size(), r.maxReplyBytes_)) {
      MarkTooLarge(r);
      return false;
    }
    r.body_.append(data);
    return true;
  }
  static void MarkTooLarge(HttpRequest& r) {
    r.tooLarge_ = true;
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::string().swap(r.body_);
  }
  static bool TooLarge(const HttpRequest& r) { return r.tooLarge_; }
  static void SetDropped(HttpRequest& r) { r.dropped_ = true; }
  static std::uint64_t MaxReplyBytes(const HttpRequest& r) { return r.maxReplyBytes_; }
  static void OnHeaderLine(HttpRequest& r, std::string_view line) {
    line = Trim(line);
    if (line.rfind("HTTP/", 0) == 0) {
      // A new reply begins (after a redirect or an interim "100 Continue").
      r.responseHeaders_.clear();
      // In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 enclose the code, and the rest is the
      // reason. "HTTP/2 200" has no second space and leaves the reason empty.
      const std::size_t codeStart = line.find(' ');
      const std::size_t reasonStart = codeStart == line.npos ? line.npos : line.find(' ', codeStart + 1);
      r.reason_ = reasonStart == line.npos ? std::string() : std::string(Trim(line.substr(reasonStart + 1)));
      return;
    }
    // Splits at the first colon, so a value may hold more of them, as an address does. The blank
    // line that ends the headers is skipped.
    const std::size_t colon = line.find(':');
    if (line.empty() || colon == line.npos) return;
    r.responseHeaders_.push_back({std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
  }
  static void SetProgress(HttpRequest& r, float p) { r.progress_ = p; }
  static void SetCode(HttpRequest& r, long code) { r.responseCode_ = code; }
  static const std::string& Reason(const HttpRequest& r) { return r.reason_; }
  static void Finish(HttpRequest& r, HttpStatus status, std::string error) { r.Finish(status, std::move(error)); }
  static HttpRequestPtr Make(const HttpRequestOptions& options) {
    // The constructor is private, which rules out make_shared.
    HttpRequestPtr request(new HttpRequest());
    request->url_ = options.url;
    request->method_ = options.method;
    request->maxReplyBytes_ = options.maxReplyBytes;
    return request;
  }
};

namespace {

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  // A short count makes libcurl stop the transfer.
  if (!HttpRequestAccess::AppendBody(*static_cast<HttpRequest*>(user), std::string_view(data, size * count))) return 0;
  return size * count;
}

std::string TooLargeText(std::uint64_t limit) {
  return "the reply is larger than the " + std::to_string(limit) + " bytes this request takes";
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  HttpRequestAccess::OnHeaderLine(*static_cast<HttpRequest*>(user), std::string_view(data, size * count));
  return size * count;
}

}  // namespace

// A failed curl_multi_init leaves multi null: Send then fails each request, and Poll and Wait
// return at once.
HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  GlobalInit();
  impl_->multi = curl_multi_init();
  if (!impl_->multi) Log::Error("HTTP client: cannot create the transfer set");
}

// Running requests are ended first so that holders of their pointers do not wait forever. Then
// handles leave the set, are freed, and the set itself goes last. With a null multi the list is
// empty, because Send adds nothing to it.
HttpClient::~HttpClient() {
  for (Transfer& transfer : impl_->transfers) {
    if (!transfer.request->IsDone()) {
      HttpRequestAccess::Finish(*transfer.request, HttpStatus::Cancelled, "cancelled: the HTTP client was closed");
    }
    curl_multi_remove_handle(impl_->multi, transfer.easy);
  }
  impl_->transfers.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

HttpClient& HttpClient::Shared() {
  static HttpClient client;
  return client;
}

// Never returns null: a failure yields a request that is already done. The option checks come
// before a Transfer exists; later failures must pop the one just added, whose destructor frees the
// handle and headers.
HttpRequestPtr HttpClient::Send(HttpRequestOptions options) {
  HttpRequestPtr request = HttpRequestAccess::Make(options);
  auto fail = [&](std::string why) {
    HttpRequestAccess::Finish(*request, HttpStatus::Failed, std::move(why));
    return request;
  };
  if (options.url.empty()) return fail("no address");
  if (HasControl(options.url, false) || options.url.find(' ') != std::string::npos) return fail("invalid address");
  for (const HttpHeader& header : options.headers) {
    // The error names the header, cut to 64 characters, and leaves out its value, which may be
    // secret.
    if (!ValidHeader(header)) return fail("invalid header \"" + header.name.substr(0, 64) + "\"");
  }
  // The content type becomes part of a header line below, so it must not be able to break that
  // line either.
  if (HasControl(options.contentType, false)) return fail("invalid content type");
  if (!impl_->multi) return fail("the HTTP client could not start");

  impl_->transfers.emplace_back();
  Transfer& t = impl_->transfers.back();
  t.request = request;
  t.easy = curl_easy_init();
  if (!t.easy) {
    impl_->transfers.pop_back();
    return fail("cannot create a transfer");
  }
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, options.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, options.localFiles ? "http,https,file" : "http,https");
  // Redirects stay on http and https even when localFiles lets the request itself name a file.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // With zero or fewer redirects allowed, a 302 is the final reply and ends as HttpError. The
  // clamp below matters because libcurl reads -1 as no limit.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(options.maxRedirects, 0)));
  // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_NOPROXY, impl_->noProxy.c_str());
  // At least 1, since libcurl takes 0 as its own long default rather than as no wait. For the
  // total time-out below, 0 does mean no limit.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<long long>(options.connectTimeout.count(), 1)));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(options.timeout.count(), 0)));
  // Refused from a reply's announced length, before its body is read (the
  // body callback bounds replies that announce none).
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min<std::uint64_t>(options.maxReplyBytes, std::numeric_limits<curl_off_t>::max())));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, request.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, request.get());
  // Lets Poll get from a finished easy handle back to its Transfer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);

  bool headersOk = true;
  auto addHeader = [&](const std::string& line) {
    // On failure curl_slist_append returns null and leaves the old list intact, so t.headers is
    // kept for the destructor to free.
    curl_slist* next = curl_slist_append(t.headers, line.c_str());
    if (!next) headersOk = false;
    else t.headers = next;
  };
  for (const HttpHeader& header : options.headers) {
    // "Name;" is libcurl's way to send a header with an empty value.
    addHeader(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
  }
  if (options.method == HttpMethod::Post) {
    // The size must be set before the copy: libcurl then copies exactly that many bytes, zero
    // bytes included. A copy is needed because options dies when Send returns. COPYPOSTFIELDS also
    // switches the method to POST.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, options.body.c_str());
    // libcurl would add a form content type of its own; send exactly the one asked for.
    addHeader(options.contentType.empty() ? "Content-Type:" : "Content-Type: " + options.contentType);
    // No "Expect: 100-continue" round trip for large bodies.
    addHeader("Expect:");
  }
  if (!headersOk) {
    impl_->transfers.pop_back();
    return fail("cannot build the request headers");
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

  // Only queues the transfer; a refused handle never joined the set, so it is popped without
  // Remove.
  if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
    impl_->transfers.pop_back();
    return fail("cannot start the transfer");
  }
  return request;
}

HttpRequestPtr HttpClient::Get(std::string url, HttpHeaders headers) {
  HttpRequestOptions options;
  options.url = std::move(url);
  options.headers = std::move(headers);
  return Send(std::move(options));
}

HttpRequestPtr HttpClient::Post(std::string url, std::string body, std::string contentType, HttpHeaders headers) {
  HttpRequestOptions options;
  options.method = HttpMethod::Post;
  options.url = std::move(url);
  options.body = std::move(body);
  options.contentType = std::move(contentType);
  options.headers = std::move(headers);
  return Send(std::move(options));
}

HttpRequestPtr HttpClient::PostForm(std::string url, const HttpFormFields& fields, HttpHeaders headers) {
  std::string body;
  for (const auto& [name, value] : fields) {
    // The '=' of the first pair makes the body non-empty even when its name and value are empty,
    // so the separator is right: a=1 and b=2 give "a=1&b=2".
    if (!body.empty()) body += '&';
    body += FormDataEscape(name);
    body += '=';
    body += FormDataEscape(value);
  }
  return Post(std::move(url), std::move(body), "application/x-www-form-urlencoded", std::move(headers));
}

// Works in a fixed order: drop cancelled transfers so they receive no more data, step the rest,
// record results, then drop the finished ones and update progress.
void HttpClient::Poll() {
  if (!impl_->multi) return;
  // Cancelled requests are already done for their owners; drop their transfers.
  for (auto it = impl_->transfers.begin(); it != impl_->transfers.end();) {
    auto next = std::next(it);
    if (it->request->IsDone()) impl_->Remove(it);
    it = next;
  }
  if (impl_->transfers.empty()) return;

  int running = 0;
  const CURLMcode rc = curl_multi_perform(impl_->multi, &running);
  if (rc != CURLM_OK) Log::Error(std::string("HTTP client: ") + curl_multi_strerror(rc));

  int left = 0;
  // Transfers are not removed in this loop, because a message does not survive the removal of its
  // handle; the sweep below does it.
  while (CURLMsg* message = curl_multi_info_read(impl_->multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    if (!transfer) continue;
    HttpRequest& request = *transfer->request;
    long code = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &code);
    HttpRequestAccess::SetCode(request, code);
    const CURLcode result = message->data.result;
    // The bound can be hit in two ways: libcurl refuses the announced length, or OnBody stops the
    // transfer, which libcurl reports as a write error. Testing the flag before other results
    // gives both the same outcome.
    if (result == CURLE_FILESIZE_EXCEEDED || HttpRequestAccess::TooLarge(request)) {
      HttpRequestAccess::MarkTooLarge(request);
      HttpRequestAccess::Finish(request, HttpStatus::Failed, TooLargeText(HttpRequestAccess::MaxReplyBytes(request)));
    } else if (result == CURLE_OK) {
      const char* scheme = nullptr;
      curl_easy_getinfo(transfer->easy, CURLINFO_SCHEME, &scheme);
      const bool http = scheme && (EqualsNoCase(scheme, "http") || EqualsNoCase(scheme, "https"));
      // A file read has no status code and stays at 0, so the 2xx test applies only to http and
      // https.
      if (!http || (code >= 200 && code < 300)) {
        HttpRequestAccess::Finish(request, HttpStatus::Succeeded, {});
      } else {
        std::string error = "HTTP " + std::to_string(code);
        if (!HttpRequestAccess::Reason(request).empty()) error += " " + HttpRequestAccess::Reason(request);
        HttpRequestAccess::Finish(request, HttpStatus::HttpError, std::move(error));
      }
    } else {
      // libcurl does not always fill the buffer; the generic text for the code stands in.
      std::string error = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result);
      // A code of 0 means that no status line arrived. A connection that breaks midway through a
      // 200 body is therefore not marked dropped, nor is a refused connect.
      const bool lost = result == CURLE_GOT_NOTHING || result == CURLE_SEND_ERROR || result == CURLE_RECV_ERROR;
      if (lost && code == 0) HttpRequestAccess::SetDropped(request);
      HttpRequestAccess::Finish(request, result == CURLE_OPERATION_TIMEDOUT ? HttpStatus::TimedOut : HttpStatus::Failed,
                                std::move(error));
    }
  }

  for (auto it = impl_->transfers.begin(); it != impl_->transfers.end();) {
    auto next = std::next(it);
    if (it->request->IsDone()) {
      impl_->Remove(it);
    } else {
      curl_off_t total = -1;
      curl_off_t now = 0;
      curl_easy_getinfo(it->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
      curl_easy_getinfo(it->easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
      // An unknown length is -1 and leaves the progress as it was; 50 of 200 bytes gives 0.25.
      if (total > 0) {
        HttpRequestAccess::SetProgress(*it->request, std::min(1.0f, static_cast<float>(now) / static_cast<float>(total)));
      }
    }
    it = next;
  }
}

// Moves no data itself, so Poll must follow. curl_multi_poll sleeps up to the limit even when
// there is no socket to watch yet.
void HttpClient::Wait(std::chrono::milliseconds limit) {
  if (!impl_->multi || impl_->transfers.empty()) return;
  int ready = 0;
  curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(limit.count()), &ready);
}

// Counts by request state, not list size: a cancelled request stops counting at once, though its
// transfer stays listed until the next Poll.
std::size_t HttpClient::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(impl_->transfers.begin(), impl_->transfers.end(),
                                                [](const Transfer& t) { return !t.request->IsDone(); }));
}

}  // namespace engine
