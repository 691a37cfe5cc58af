// The native object behind one script XMLHttpRequest: the request's settings, the response and
// the ready state; it drives one HttpClient request at a time through the runtime's
// XMLHttpRequestEventHandler and reports through eight callbacks.
//   auto* xhr = new XMLHttpRequest(handler);        // the binding's constructor
//   xhr->onLoad = [] { ... };  xhr->onLoadEnd = [] { ... };
//   xhr->open("GET", "http://127.0.0.1:8080/a");    // ready state 1
//   xhr->setRequestHeader("X", "1");
//   xhr->send();                                     // events follow on later loop turns
//   delete xhr;                                      // the binding's finaliser
// Script thread only. Owned by the binding's finaliser; holds its request (owned by the host
// and then by the end message) only while it is in flight. Callbacks may run script code;
// nothing of the object is touched after onLoadEnd.
#ifndef VANTRI_NETWORK_XML_HTTP_REQUEST_H
#define VANTRI_NETWORK_XML_HTTP_REQUEST_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "network/HttpBody.h"
#include "network/HttpClient.h"

class XMLHttpRequestEventHandler;

class XMLHttpRequest {
 public:
  enum ReadyState : uint8_t { UNSENT = 0, OPENED = 1, HEADERS_RECEIVED = 2, LOADING = 3, DONE = 4 };
  enum ResponseType : uint8_t { TEXT = 0, ARRAY_BUFFER = 1, DOCUMENT = 3, JSON = 4 };
  // The method code before a known method was given to open.
  static constexpr int32_t kNoMethod = 4;
  static constexpr uint32_t kDefaultTimeoutMs = 60000;

  explicit XMLHttpRequest(XMLHttpRequestEventHandler* handler);
  virtual ~XMLHttpRequest();
  XMLHttpRequest(const XMLHttpRequest&) = delete;
  XMLHttpRequest& operator=(const XMLHttpRequest&) = delete;

  bool open(const std::string& method, const std::string& url);
  // Joins a repeated name's values with ",". Names are compared exactly.
  void setRequestHeader(const std::string& name, const std::string& value);
  void send();
  void send(const std::string& text);
  void send(const char* data, size_t length);
  void abort();
  void abortSilently();  // engine clean-up only: no callback runs

  // The longest response text (in bytes of UTF-8) a script string can be made of: a longer one
  // fails the request (onerror), since the script could not read it.
  void setMaxTextSize(size_t bytes) { _maxTextSize = bytes; }
  void setTimeout(uint32_t ms) { _timeout = ms; }
  uint32_t getTimeout() const { return _timeout; }
  void overrideMimeType(const std::string& mime) { _mimeTypeOverride = mime; }
  std::string getMimeType() const;
  std::string getAllResponseHeaders() const;
  // The value of the response header of that name (compared without regard to case), or "".
  std::string getResponseHeader(const std::string& name) const;

  uint8_t getReadyState() const { return _readyState; }
  uint16_t getStatus() const { return _status; }
  const std::string& getStatusText() const { return _statusText; }
  const std::string& getResponseText() const { return _responseText; }
  const std::string& getResponseURL() const { return _responseURL; }
  uint8_t getResponseType() const { return _responseType; }
  void setResponseType(uint8_t type) { _responseType = type; }
  // The raw body of an "arraybuffer" or "document" response.
  const HttpBody& getResponseData() const;
  // The same body for a reader that keeps it (an ArrayBuffer made over it), once per response:
  // null after the first call, when the reader must copy getResponseData().
  std::shared_ptr<HttpBody> handOverResponseData();
  int32_t getMethod() const { return _method; }
  const HttpHeaders& getRequestHeaders() const { return _requestHeaders; }
  const std::vector<char>& getBody() const { return _body; }
  bool inFlight() const { return _request != nullptr; }
  _HttpRequest* currentRequest() const { return _request; }
  int32_t id() const { return _id; }

  // Stores the state; a change calls onReadyStateChange.
  void setReadyState(uint8_t state);

  // The reactions to the handler's four messages (the handler has checked that `request` is
  // this object's current one).
  void handleRequestStart();
  void handleResponseStart(_HttpRequest* request);
  void handleProgress(_HttpRequest* request);
  void handleResponseEnd(_HttpRequest* request);

  std::function<void()> onReadyStateChange;
  std::function<void()> onLoadStart;
  std::function<void(uint64_t loaded, uint64_t total)> onProgress;
  std::function<void()> onError;
  std::function<void()> onAbort;
  std::function<void()> onTimeout;
  std::function<void()> onLoad;
  std::function<void()> onLoadEnd;
  void clearCallbacks();

 private:
  void sendBody(const char* data, size_t length);
  static void call(const std::function<void()>& fn) {
    if (fn) fn();
  }

  XMLHttpRequestEventHandler* _handler;  // not owned
  int32_t _id = 0;
  uint32_t _timeout = kDefaultTimeoutMs;
  HttpHeaders _requestHeaders;
  std::vector<char> _body;
  std::string _methodText;
  int32_t _method = kNoMethod;
  std::string _url;
  std::string _mimeTypeOverride;
  _HttpRequest* _request = nullptr;  // not owned
  uint8_t _readyState = UNSENT;
  uint8_t _responseType = TEXT;
  std::string _responseURL;
  std::string _responseText;
  std::string _statusText;
  HttpHeaders _responseHeaders;
  std::shared_ptr<HttpBody> _responseData;  // null without such a body
  bool _responseDataHandedOver = false;
  size_t _maxTextSize = SIZE_MAX;
  uint16_t _status = 0;
};

#endif  // VANTRI_NETWORK_XML_HTTP_REQUEST_H
