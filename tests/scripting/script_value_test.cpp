// se::ScriptValue readers and text forms (no engine needed for primitive values).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

using se::ScriptValue;

// Doubles come out with 17 significant digits, so 0.1 shows its binary rounding while 1.0 stays
// "1", and the sign of a negative zero is kept. The cast in the last row gives the null pointer
// the type of a C string; such a pointer reads as "null".
TEST(ScriptValue, TextOfPrimitives) {
  struct Case {
    ScriptValue value;
    const char* text;
  } cases[] = {
      {ScriptValue(), "undefined"},
      {ScriptValue(ScriptValue::Type::Null), "null"},
      {ScriptValue(0.1), "0.10000000000000001"},
      {ScriptValue(1.0), "1"},
      {ScriptValue(-0.0), "-0"},
      {ScriptValue(std::nan("")), "nan"},
      {ScriptValue(std::numeric_limits<double>::infinity()), "inf"},
      {ScriptValue(true), "true"},
      {ScriptValue(false), "false"},
      {ScriptValue("text"), "text"},
      {ScriptValue(static_cast<const char*>(nullptr)), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.toStringForced(), c.text) << c.text;
}

// The fraction is dropped first, then the 32-bit and long readers clamp to their range, and NaN
// gives 0. The 8- and 16-bit readers keep the low bits of the signed 32-bit result instead: 300
// gives 300 - 256 = 44, and -2.7 gives -2, then 254. The long columns expect a 64-bit long.
TEST(ScriptValue, NumericReadersTruncateAndSaturate) {
  const double nan = std::nan("");
  struct Case {
    double in;
    int32_t i32;
    uint32_t u32;
    long l;
    unsigned long ul;
    uint8_t u8;
    uint16_t u16;
  } cases[] = {
      {-2.7, -2, 0, -2, 0, 254, 65534},
      {3.9e10, 2147483647, 4294967295u, 39000000000L, 39000000000UL, 255, 65535},
      {-5, -5, 0, -5, 0, 251, 65531},
      {300, 300, 300, 300, 300, 44, 300},
      {-1, -1, 0, -1, 0, 255, 65535},
      {nan, 0, 0, 0, 0, 0, 0},
      {-3e10, -2147483647 - 1, 0, -30000000000L, 0, 0, 0},
      {1e20, 2147483647, 4294967295u, std::numeric_limits<long>::max(), std::numeric_limits<unsigned long>::max(), 255,
       65535},
  };
  for (const Case& c : cases) {
    ScriptValue v(c.in);
    EXPECT_EQ(v.toInt32(), c.i32) << c.in;
    EXPECT_EQ(v.toUint32(), c.u32) << c.in;
    EXPECT_EQ(v.toLong(), c.l) << c.in;
    EXPECT_EQ(v.toUlong(), c.ul) << c.in;
    EXPECT_EQ(v.toUint8(), c.u8) << c.in;
    EXPECT_EQ(v.toUint16(), c.u16) << c.in;
  }
  EXPECT_EQ(ScriptValue(true).toInt32(), 1);
  EXPECT_EQ(ScriptValue(true).toNumber(), 1.0);
  EXPECT_EQ(ScriptValue(false).toUint32(), 0u);
  EXPECT_EQ(ScriptValue().toInt32(), 0);
  EXPECT_FLOAT_EQ(ScriptValue(0.1).toFloat(), 0.1f);
}

TEST(ScriptValue, CopyMoveAndTypeChanges) {
  ScriptValue a(std::string("hello"));
  ScriptValue b(a);
  EXPECT_EQ(b.toString(), "hello");
  ScriptValue c(std::move(a));
  EXPECT_TRUE(a.isUndefined());
  EXPECT_EQ(c.toString(), "hello");
  c.setNumber(4);
  EXPECT_TRUE(c.isNumber());
  c.setString("x");
  // The new text comes from the value being overwritten, so it has to survive the release of the
  // old one.
  c.setString(c.toString());  // self-assignment of the text
  EXPECT_EQ(c.toString(), "x");
  // Assigning a value to itself must not clear the text before it is copied.
  b = b;
  EXPECT_EQ(b.toString(), "hello");
  ScriptValue typed(ScriptValue::Type::String);
  EXPECT_EQ(typed.toString(), "");
}
