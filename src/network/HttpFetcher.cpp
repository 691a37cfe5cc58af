/*
 * Matches request events to pending fetches and ends each completed one with a single callback.
 * get stores a Fetch under a number that also travels as the request's user data, and find uses
 * that number to get back to the entry when an event arrives.
 */
#include "network/HttpFetcher.h"

#include <utility>

#include "runtime/message/MessageLooper.h"

HttpFetcher::HttpFetcher(HttpClient* client, GameSystem* gate)
    : HttpEventHandler(MessageLooper::current(), client, gate) {}

HttpFetcher::~HttpFetcher() {
  close();  // before the fetches go: no hook of theirs runs any more
  _fetches.clear();
}

uint64_t HttpFetcher::get(const std::string& url, int64_t timeoutMs, Callback done, const HttpHeaders& headers) {
  // The number is taken up only if the send succeeds, and it starts at 1 because 0 means refusal.
  uint64_t id = _lastId + 1;
  _HttpRequest* r = send(reinterpret_cast<void*>(static_cast<uintptr_t>(id)), HttpClient::kGet, url, timeoutMs, headers,
                         std::vector<char>());
  if (r == nullptr) return 0;
  _lastId = id;
  _fetches.emplace(id, Fetch{std::move(done), r, url});
  return id;
}

bool HttpFetcher::cancel(uint64_t id) {
  auto it = _fetches.find(id);
  if (it == _fetches.end()) return false;
  // The client clears the user data, so find sees 0 for events still queued and they are ignored.
  if (client() != nullptr) client()->cancel(it->second.request);
  _fetches.erase(it);
  return true;
}

HttpFetcher::Fetch* HttpFetcher::find(_HttpRequest* request) {
  auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(request->getUserData()));
  auto it = id != 0 ? _fetches.find(id) : _fetches.end();
  return it != _fetches.end() && it->second.request == request ? &it->second : nullptr;
}

void HttpFetcher::onResponseStart(_HttpRequest* request) {
  if (Fetch* f = find(request)) f->status = request->getStatusCode();
}

void HttpFetcher::onResponseEnd(_HttpRequest* request) {
  Fetch* f = find(request);
  if (f == nullptr) return;
  Result result;
  result.ok = !request->isFailed();
  result.timedOut = request->isTimeoutError();
  // Taken from the fetch because on failure the request's own status code holds the platform's
  // failure code.
  result.status = f->status;
  result.url = request->getURL().empty() ? f->url : request->getURL();
  result.headers = request->getResponseHeaders();
  if (result.ok) {
    result.data = std::move(request->data);  // the request is deleted with its message
  } else {
    result.error = request->getErrorMessage();
  }
  // The callback is moved out and the entry erased before the call, since the callback may itself
  // call get or cancel and change the map.
  Callback done = std::move(f->done);
  _fetches.erase(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(request->getUserData())));
  done(std::move(result));
}
