// The text of the stand-in's result codes, stream states and sample formats.
#include <oboe/Oboe.h>

namespace oboe {

// Each return is a string literal with static storage, so the caller can keep the pointer and
// never frees it. Null is never returned, so the result can go straight into a "%s" format.
const char* convertToText(Result value) {
  switch (value) {
    case Result::OK:
      return "OK";
    case Result::ErrorDisconnected:
      return "ErrorDisconnected";
    case Result::ErrorIllegalArgument:
      return "ErrorIllegalArgument";
    case Result::ErrorInternal:
      return "ErrorInternal";
    case Result::ErrorInvalidState:
      return "ErrorInvalidState";
    case Result::ErrorInvalidHandle:
      return "ErrorInvalidHandle";
    case Result::ErrorUnimplemented:
      return "ErrorUnimplemented";
    case Result::ErrorUnavailable:
      return "ErrorUnavailable";
    case Result::ErrorNoFreeHandles:
      return "ErrorNoFreeHandles";
    case Result::ErrorNoMemory:
      return "ErrorNoMemory";
    case Result::ErrorNull:
      return "ErrorNull";
    case Result::ErrorTimeout:
      return "ErrorTimeout";
    case Result::ErrorWouldBlock:
      return "ErrorWouldBlock";
    case Result::ErrorInvalidFormat:
      return "ErrorInvalidFormat";
    case Result::ErrorOutOfRange:
      return "ErrorOutOfRange";
    case Result::ErrorNoService:
      return "ErrorNoService";
    case Result::ErrorInvalidRate:
      return "ErrorInvalidRate";
    case Result::ErrorClosed:
      return "ErrorClosed";
  }
  // Reached by a value that has no case above, such as an integer cast to Result. The switch has
  // no default label, so a compiler that warns about enum switches can point out an enumerator
  // that lacks a case.
  return "?";
}

// The argument's type picks the overload. A state in transition and the state it leads to have
// separate texts, so Stopping and Stopped can be told apart in a log.
const char* convertToText(StreamState value) {
  switch (value) {
    case StreamState::Uninitialized:
      return "Uninitialized";
    case StreamState::Unknown:
      return "Unknown";
    case StreamState::Open:
      return "Open";
    case StreamState::Starting:
      return "Starting";
    case StreamState::Started:
      return "Started";
    case StreamState::Pausing:
      return "Pausing";
    case StreamState::Paused:
      return "Paused";
    case StreamState::Flushing:
      return "Flushing";
    case StreamState::Flushed:
      return "Flushed";
    case StreamState::Stopping:
      return "Stopping";
    case StreamState::Stopped:
      return "Stopped";
    case StreamState::Closing:
      return "Closing";
    case StreamState::Closed:
      return "Closed";
    case StreamState::Disconnected:
      return "Disconnected";
  }
  return "?";
}

// Invalid and Unspecified are real enumerators with their own texts, so a "?" for a format means
// that the value matched no case at all.
const char* convertToText(AudioFormat value) {
  switch (value) {
    case AudioFormat::Invalid:
      return "Invalid";
    case AudioFormat::Unspecified:
      return "Unspecified";
    case AudioFormat::I16:
      return "I16";
    case AudioFormat::Float:
      return "Float";
    case AudioFormat::I24:
      return "I24";
    case AudioFormat::I32:
      return "I32";
  }
  return "?";
}

}  // namespace oboe
