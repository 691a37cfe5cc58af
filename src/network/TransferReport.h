// One report of the host about a download or an upload, as the game thread receives it: the
// payload of a message kDownload or kUpload (runtime/message/MessageIds.h) whose arg1 is the
// report's kind. Every text travels in a field of its own, so a text holding CR LF (an error
// message, a response body) never cuts into the identifier, the paths or the headers.
//   Message msg(message_id::kDownload, TransferReport::kProgress, written, static_cast<uint64_t>(expected));
//   auto* r = new TransferReport();  r->identifier = id;  msg.obj.reset(r);
//   int32_t percent = transferProgress(written, expected);     // 0 when nothing is expected
//   auto* r = dynamic_cast<TransferReport*>(msg.obj.get());    // on the game thread
// The fields a kind uses:
//   kHeaders   identifier, headers
//   kProgress  identifier; arg2 the bytes done (signed 32-bit), arg3 the bytes expected (signed 64-bit)
//   kFailure   identifier, message (the error); arg2 the status code (signed 32-bit)
//   kSuccess   identifier, headers; downloads tempFilePath and targetFilePath, uploads message
//              (the response body); arg2 the status code
// A plain record, owned by its message.
#ifndef VANTRI_NETWORK_TRANSFER_REPORT_H
#define VANTRI_NETWORK_TRANSFER_REPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/message/Message.h"

struct TransferReport : Message::Object {
  enum Kind : uint16_t { kHeaders = 0, kProgress = 1, kFailure = 2, kSuccess = 3 };

  std::string identifier;
  std::string message;
  std::string tempFilePath;
  std::string targetFilePath;
  std::string headers;  // the host's header lines joined with "\r\n"
};

// The lines joined with "\r\n" between them and none after the last; "" for none.
std::string transferJoinLines(const std::vector<std::string>& lines);

// The percentage of `expected` that `done` is, truncated toward zero to a signed 32-bit number
// (saturating); 0 when less than one byte is expected.
int32_t transferProgress(int64_t done, int64_t expected);

#endif  // VANTRI_NETWORK_TRANSFER_REPORT_H
