/*
 * Runs one HTTP request at a time for a script object and turns its course into ready states and
 * callbacks. open clears the former response, sendBody starts the request through the handler, and
 * the handle methods then take over status, headers and body as the handler's messages arrive.
 * _request marks the request in flight; it is set back to null before the final callbacks, so
 * these may open and send again. Results are stored before the callback that announces them, since
 * script code may read them there.
 */
#include "network/XMLHttpRequest.h"

#include <utility>

#include "network/HttpBodyText.h"
#include "network/HttpHeaderSyntax.h"
#include "network/HttpReasonPhrases.h"
#include "network/XMLHttpRequestEventHandler.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_xhr";

// Knows the all-lower and all-upper spellings only: "Get" gives -1, and open then logs it and
// leaves _method as it was.
int32_t methodCode(const std::string& m) {
  if (m == "get" || m == "GET") return HttpClient::kGet;
  if (m == "post" || m == "POST") return HttpClient::kPost;
  if (m == "put" || m == "PUT") return HttpClient::kPut;
  if (m == "delete" || m == "DELETE") return HttpClient::kDelete;
  return -1;
}

// Goes by the method text, as _method may still hold an earlier call's code: after "POST" and then
// "PATCH" it is kPost, yet no body is attached.
bool carriesBody(const std::string& m) {
  return m == "post" || m == "POST" || m == "put" || m == "PUT";
}

}  // namespace

XMLHttpRequest::XMLHttpRequest(XMLHttpRequestEventHandler* handler) : _handler(handler) {
  _requestHeaders.max_load_factor(1.0f);
  _responseHeaders.max_load_factor(1.0f);
  // Without a handler _id stays 0 and a send fails at once.
  if (_handler != nullptr) _id = _handler->add(this);
}

XMLHttpRequest::~XMLHttpRequest() {
  if (_handler != nullptr) _handler->remove(this);
  // Collected while in flight: the host is asked to stop; what it still reports is dropped.
  if (_request != nullptr && _handler != nullptr && _handler->client() != nullptr) {
    _handler->client()->cancel(_request);
  }
  _request = nullptr;
}

void XMLHttpRequest::clearCallbacks() {
  onReadyStateChange = nullptr;
  onLoadStart = nullptr;
  onProgress = nullptr;
  onError = nullptr;
  onAbort = nullptr;
  onTimeout = nullptr;
  onLoad = nullptr;
  onLoadEnd = nullptr;
}

void XMLHttpRequest::setReadyState(uint8_t state) {
  if (state == _readyState) return;
  _readyState = state;
  call(onReadyStateChange);
}

bool XMLHttpRequest::open(const std::string& method, const std::string& url) {
  // States 1 to 3 refuse another open; the object must be finished or reset first.
  if (_readyState != UNSENT && _readyState != DONE) return false;
  _methodText = method;
  int32_t code = methodCode(method);
  if (code < 0) {
    rt_log(RT_LOG_ERROR, kTag, "XMLHttpRequest.open receive unknown method: %s", method.c_str());
  } else {
    _method = code;
  }
  _url = url;
  _requestHeaders.clear();
  _responseText.clear();
  _responseHeaders.clear();
  _responseData.reset();
  _responseDataHandedOver = false;
  _statusText.clear();
  _status = 0;
  // Comes last, because onReadyStateChange may run script that reads the cleared response or calls
  // send.
  setReadyState(OPENED);
  return true;
}

void XMLHttpRequest::setRequestHeader(const std::string& name, const std::string& value) {
  auto it = _requestHeaders.find(name);
  if (it == _requestHeaders.end()) {
    _requestHeaders.emplace(name, value);
  } else {
    // Setting X to 1 and then to 2 leaves "1,2".
    it->second += ",";
    it->second += value;
  }
}

void XMLHttpRequest::send() {
  sendBody(nullptr, 0);
}

void XMLHttpRequest::send(const std::string& text) {
  sendBody(text.data(), text.size());
}

void XMLHttpRequest::send(const char* data, size_t length) {
  sendBody(data, length);
}

void XMLHttpRequest::sendBody(const char* data, size_t length) {
  _body.clear();
  if (data != nullptr && length > 0 && carriesBody(_methodText)) _body.assign(data, data + length);
  // A send during a request in flight starts nothing and calls no callback.
  if (_request != nullptr) return;
  _request = _handler != nullptr ? _handler->send(this, _method, _url, _timeout, _requestHeaders, _body) : nullptr;
  if (_request != nullptr) return;
  // No request was started, so no end message will come: the failure is reported here, before send
  // returns.
  setReadyState(DONE);
  call(onError);
  call(onLoadEnd);
}

void XMLHttpRequest::abort() {
  if (_request == nullptr || _handler == nullptr || _handler->client() == nullptr) return;
  // A refused cancel changes nothing: the request stays current and its messages are still
  // accepted.
  if (!_handler->client()->cancel(_request)) return;
  // Forgotten before the callbacks, so that they may open and send again.
  _request = nullptr;
  setReadyState(DONE);
  call(onAbort);
  call(onLoadEnd);
  // abort() is called from the script object's own method: the object outlives this call.
  // A request opened again by the callbacks keeps its state.
  if (_request == nullptr && _readyState == DONE) _readyState = UNSENT;
}

void XMLHttpRequest::abortSilently() {
  if (_request == nullptr || _handler == nullptr || _handler->client() == nullptr) return;
  bool accepted = _handler->client()->abort(_request);
  _request = nullptr;  // an aborted request may be gone at any moment
  if (!accepted) return;
  setReadyState(DONE);
  _readyState = UNSENT;
}

const HttpBody& XMLHttpRequest::getResponseData() const {
  // Static, so that the returned reference stays valid when there is no body.
  static const HttpBody kNone;
  return _responseData != nullptr ? *_responseData : kNone;
}

std::shared_ptr<HttpBody> XMLHttpRequest::handOverResponseData() {
  if (_responseData == nullptr || _responseDataHandedOver) return nullptr;
  // _responseData is kept, so getResponseData still serves later readers; the next raw response or
  // open clears the flag.
  _responseDataHandedOver = true;
  return _responseData;
}

std::string XMLHttpRequest::getMimeType() const {
  if (!_mimeTypeOverride.empty()) return _mimeTypeOverride;
  std::string type = getResponseHeader("Content-Type");
  return type.empty() ? "text" : type;
}

std::string XMLHttpRequest::getAllResponseHeaders() const {
  std::string out;
  for (const auto& h : _responseHeaders) {
    out += h.first;
    out += ": ";
    out += h.second;
    out += "\n";
  }
  return out;
}

std::string XMLHttpRequest::getResponseHeader(const std::string& name) const {
  auto exact = _responseHeaders.find(name);
  if (exact != _responseHeaders.end()) return exact->second;
  // The map finds exact spellings only, so "content-type" reaches "Content-Type" through this
  // scan.
  for (const auto& h : _responseHeaders) {
    if (httpHeaderNameEquals(h.first, name)) return h.second;
  }
  return std::string();
}

void XMLHttpRequest::handleRequestStart() {
  call(onLoadStart);
}

void XMLHttpRequest::handleResponseStart(_HttpRequest* r) {
  _responseURL = r->getURL();
  _status = static_cast<uint16_t>(r->getStatusCode());
  if (!httpStatusKnown(_status)) rt_log(RT_LOG_ERROR, kTag, "getHeader meet invalid response code %d", _status);
  _statusText = std::to_string(_status) + " " + r->getStatusMessage();
  _responseHeaders = r->getResponseHeaders();
  // The assignment brings the source map's load factor along, so it is set again.
  _responseHeaders.max_load_factor(1.0f);
  setReadyState(HEADERS_RECEIVED);
  // The callback just run may have aborted or replaced the request, hence the check on r. A 200
  // goes on from state 2 to 3, while a 404 stays at 2 until the end.
  if (_status >= 200 && _status <= 299 && _request == r) setReadyState(LOADING);
}

void XMLHttpRequest::handleProgress(_HttpRequest* r) {
  if (!onProgress) return;
  auto progress = r->getProgress();
  onProgress(progress.first, progress.second);
}

void XMLHttpRequest::handleResponseEnd(_HttpRequest* r) {
  // Forgotten before any callback, so that they may open and send again (and an abort from
  // onreadystatechange finds nothing left to abort).
  _request = nullptr;
  if (r->isFailed()) {
    setReadyState(DONE);
    // Exactly one of the three is chosen; an abort takes precedence over a timeout.
    call(r->isAbortError() ? onAbort : r->isTimeoutError() ? onTimeout : onError);
    call(onLoadEnd);
    return;
  }
  if (_responseType == TEXT || _responseType == JSON) {
    const HttpBody& body = r->getResponseData();
    // The limit applies to the converted text's size, not the body's; exactly _maxTextSize bytes
    // still pass.
    size_t size = httpBodyTextSize(body.data(), body.size());
    if (size > _maxTextSize) {
      // Never made a string: the script hears of the failure instead of reading no text.
      rt_log(RT_LOG_ERROR, kTag, "the response text of %s (%zu bytes) is longer than a script string may be (%zu bytes)",
             _url.c_str(), size, _maxTextSize);
      setReadyState(DONE);
      call(onError);
      call(onLoadEnd);
      return;
    }
    _responseText = httpBodyText(body.data(), body.size());
  } else {
    // The request goes with its message right after: its body is taken, not copied.
    _responseData = std::make_shared<HttpBody>(std::move(r->data));
    _responseDataHandedOver = false;
  }
  setReadyState(DONE);
  call(onLoad);
  call(onLoadEnd);
}
