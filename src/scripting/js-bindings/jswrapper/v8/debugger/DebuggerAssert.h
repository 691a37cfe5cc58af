// Fatal checks of the debugger: a broken invariant or a failed libuv set-up is logged under
// "jswrapper" in one fixed line and the process aborts. Never used for bad client input.
//   DBG_CHECK_EQ(0, uv_async_init(loop, &async, cb));
//   DBG_CHECK(session_delegate_ == nullptr);
//   switch (event) { ... default: DBG_UNREACHABLE(); }
// The line is "<exe>[<pid>]: <file>:<line>:<function>: Assertion `<condition>' failed.".
#ifndef VANTRI_DEBUGGER_DEBUGGER_ASSERT_H
#define VANTRI_DEBUGGER_DEBUGGER_ASSERT_H

namespace vantri {
namespace debugger {

// The four texts of one check, fixed where the check is written.
struct AssertionInfo {
  const char* file;
  const char* line;
  const char* condition;
  const char* function;
};

[[noreturn]] void Assert(const AssertionInfo& info);
// An unexpected value in a switch that has no case for it: aborts without a message.
[[noreturn]] void Abort();

}  // namespace debugger
}  // namespace vantri

#define DBG_STRINGIFY_(x) #x
#define DBG_STRINGIFY(x) DBG_STRINGIFY_(x)

#define DBG_CHECK(condition)                                                                   \
  do {                                                                                         \
    if (__builtin_expect(!(condition), 0)) {                                                   \
      static const ::vantri::debugger::AssertionInfo dbg_assertion_info = {                    \
          __FILE__, DBG_STRINGIFY(__LINE__), #condition, __PRETTY_FUNCTION__};                 \
      ::vantri::debugger::Assert(dbg_assertion_info);                                          \
    }                                                                                          \
  } while (0)

#define DBG_CHECK_EQ(a, b) DBG_CHECK((a) == (b))
#define DBG_CHECK_NE(a, b) DBG_CHECK((a) != (b))
#define DBG_CHECK_LE(a, b) DBG_CHECK((a) <= (b))
#define DBG_CHECK_GE(a, b) DBG_CHECK((a) >= (b))
#define DBG_CHECK_LT(a, b) DBG_CHECK((a) < (b))
#define DBG_UNREACHABLE() ::vantri::debugger::Abort()

#endif  // VANTRI_DEBUGGER_DEBUGGER_ASSERT_H
