// Angle units and trigonometry: the trigonometric keys in each unit, the argument limit in
// each unit at its bounds, the inverse functions' special arguments and the constants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "math/decimal/Trig.h"
#include "support/CalcHarness.h"
#include "support/RealForTests.h"
#include "support/RealLiteral.h"

using namespace zorbix;
using namespace zorbix::decimal;

using testing_support::CalcHarness;

namespace {

using testing_support::operator""_r;

constexpr int kLightRed = 12;

// The 64 leading bits of pi, rounded to nearest: pi = 0xC90FDAA22168C234C4C6... * 2^-62.
constexpr std::uint64_t kPiSignificand = 0xC90FDAA22168C235u;
const Real kHalfPi = kPi / 2;                        // halving is exact
const Real kLimit = scaleByTwo(1.0_r, 75) - 10240;    // the argument limit in radians

struct DisplayCase {
  const char* keys;
  const char* display;
};

std::string displayAfter(const std::string& keys) {
  CalcHarness h;
  h.press(keys);
  return h.display();
}

// The message on the screen while it waits for its key (the script ends at the refused
// key, so the screen stays as the user sees it then), or "" when the key showed none.
std::string messageShownBy(CalcHarness& h, const std::string& keys) {
  h.press(keys);
  if (h.colourAt(9, h.displayRow()) != kLightRed) return "";
  const std::string field = h.field();
  for (const char* message : {"DIV/0 Error", "OV Error", "<0 Error", "Error"}) {
    const std::size_t n = std::strlen(message);
    if (field.compare(0, n, message) == 0 && (field.size() == n || field[n] == ' ')) {
      return message;
    }
  }
  return field;
}

// The keys that type digits followed by that many zeros.
std::string typedWithZeros(const std::string& digits, int zeros) {
  std::string keys;
  for (char d : digits) keys += std::string(1, d) + " ";
  for (int i = 0; i < zeros; ++i) keys += "0 ";
  return keys;
}

}  // namespace

TEST(TrigConstants, PiAndTheInverseFunctionsAreTheNearestValues) {
  EXPECT_TRUE(sameBits(kPi, 0x4000, kPiSignificand));
  EXPECT_EQ(kPi, 3.14159265358979323846264338327950288_r);  // the nearest to pi
  EXPECT_EQ(displayAfter("p"), "3.14159265358979324");
  // The inverse functions give pi and pi/2 exactly at the ends of their domains.
  EXPECT_TRUE(sameBits(arcSin(1), 0x3FFF, kPiSignificand));
  EXPECT_TRUE(sameBits(arcCos(-1), 0x4000, kPiSignificand));
  EXPECT_TRUE(sameBits(arcSin(-1), 0xBFFF, kPiSignificand));
  EXPECT_TRUE(sameBits(arcCos(0), 0x3FFF, kPiSignificand));
  EXPECT_EQ(arcCos(1), 0);
  EXPECT_EQ(arcSin(0), 0);
}

TEST(TrigConversions, UnitsAndOrder) {
  const AngleUnit deg = AngleUnit::deg;
  const AngleUnit grd = AngleUnit::grd;
  const AngleUnit rad = AngleUnit::rad;
  EXPECT_EQ(toRadians(deg, 180), kPi);
  EXPECT_EQ(toRadians(grd, 200), kPi);
  EXPECT_EQ(toRadians(deg, 90), kHalfPi);
  EXPECT_EQ(toRadians(rad, 90), 90);
  EXPECT_EQ(fromRadians(rad, 3), 3);
  // The division comes first on the way in: 1e4932 degrees stay finite.
  EXPECT_TRUE(isFinite(toRadians(deg, 1.18e4932_r)));
  EXPECT_TRUE(isFinite(toRadians(grd, 1.18e4932_r)));
}

TEST(TrigKeys, DegreesKnownValues) {
  const DisplayCase cases[] = {
      {"3 0 s", "0.5"},    {"6 0 c", "0.5"},     {"1 T", "45"},       {"4 5 t", "1"},
      {"0 . 5 S", "30"},   {"0 . 5 C", "60"},    {"1 # C", "180"},    {"1 C", "0"},
      {"0 C", "90"},       {"1 # S", "-90"},     {"1 S", "90"},       {"0 s", "0"},
      {"0 c", "1"},        {"9 0 s", "1"},       {"1 8 0 c", "-1"},   {"0 t", "0"},
      {"3 0 # s", "-0.5"}, {"1 # T", "-45"},     {"4 5 # t", "-1"},
  };
  for (const DisplayCase& c : cases) {
    EXPECT_EQ(displayAfter(c.keys), c.display) << c.keys;
  }
}

TEST(TrigKeys, GradsAndRadiansKnownValues) {
  const DisplayCase cases[] = {
      {"<F10> 1 T", "50"},      {"<F10> 1 S", "100"},     {"<F10> 1 # C", "200"},
      {"<F10> 5 0 t", "1"},     {"<F10> 1 0 0 s", "1"},   {"<F10> 1 # S", "-100"},
      {"<F8> 1 S", "1.57079632679489662"},
      {"<F8> 1 # C", "3.14159265358979324"},
      {"<F8> 0 C", "1.57079632679489662"},
      {"<F8> 1 # S", "-1.57079632679489662"},
      {"<F8> 1 T", "0.78539816339744831"},
      {"<F8> 0 s", "0"},
      {"<F8> 0 c", "1"},
  };
  for (const DisplayCase& c : cases) {
    EXPECT_EQ(displayAfter(c.keys), c.display) << c.keys;
  }
  CalcHarness h;
  h.press("<F8> 1 S");
  EXPECT_EQ(h.state().x, kHalfPi);
  h.press("1 # C");
  EXPECT_EQ(h.state().x, kPi);
}

TEST(TrigKeys, TheUnitKeysDoNotConvertTheValue) {
  CalcHarness h;
  h.press("9 0 i <F8>");
  EXPECT_EQ(h.state().x, 90);
  EXPECT_EQ(h.display(), "90");
  h.press("s");
  EXPECT_EQ(h.state().x, zorbix::sin(90.0_r));  // the sine of 90 radians

  CalcHarness back;
  back.press("<F8> 9 0 <F9> s");
  EXPECT_EQ(back.display(), "1");
}

TEST(TrigKeys, ArcSineAndArcCosineRange) {
  struct Case {
    const char* keys;
    const char* display;  // after the message: x unchanged
  };
  const Case cases[] = {
      {"1 . 0 0 0 0 0 0 1 S", "1.0000001"}, {"1 . 5 # S", "-1.5"},
      {"1 . 5 S", "1.5"},                   {"1 . 0 0 0 0 0 0 1 # C", "-1.0000001"},
      {"1 . 5 C", "1.5"},                   {"<F8> 2 S", "2"},
  };
  for (const Case& c : cases) {
    CalcHarness waiting;
    EXPECT_EQ(messageShownBy(waiting, c.keys), "Error") << c.keys;
    CalcHarness h;
    h.press(std::string(c.keys) + " <Space>");
    EXPECT_EQ(h.display(), c.display) << c.keys;
  }
}

// The argument limit applies to the angle in radians and belongs to the allowed range.
TEST(TrigKeys, ArgumentLimitInRadians) {
  const Real above = nextAfter(kLimit, std::numeric_limits<Real>::infinity());
  const Real below = nextAfter(-kLimit, -std::numeric_limits<Real>::infinity());
  struct Case {
    Real x;
    const char* key;
    const char* message;  // "" when the key computes a result
  };
  const Case cases[] = {
      {kLimit, "s", ""},          {above, "s", "OV Error"},
      {-kLimit, "s", ""},         {below, "s", "OV Error"},
      {kLimit, "c", ""},          {above, "c", "OV Error"},
      {-kLimit, "c", ""},         {below, "c", "OV Error"},
      {kLimit, "t", ""},          {above, "t", "DIV/0 Error"},
      {-kLimit, "t", ""},         {below, "t", "DIV/0 Error"},
      {1e23_r, "s", "OV Error"},   {1e23_r, "t", "DIV/0 Error"},
      {-1e23_r, "c", "OV Error"},
  };
  for (const Case& c : cases) {
    CalcHarness h;
    h.press("<F8>");
    h.state().x = c.x;
    EXPECT_EQ(messageShownBy(h, c.key), c.message) << static_cast<double>(c.x) << c.key;

    CalcHarness after;
    after.press("<F8>");
    after.state().x = c.x;
    after.press(std::string(c.key) + " <Space>");
    if (*c.message != 0) {
      EXPECT_EQ(after.state().x, c.x) << c.key;
    } else {
      EXPECT_TRUE(isFinite(after.state().x)) << c.key;
      EXPECT_NE(after.state().x, c.x) << c.key;
    }
  }
}

TEST(TrigKeys, ArgumentLimitInDegreesAndGrads) {
  // The limit is about 2.16457e24 degrees and 2.40508e24 grads.
  const std::string degPass = typedWithZeros("2164573", 18);
  const std::string degFail = typedWithZeros("2164574", 18);
  const std::string grdPass = "<F10> " + typedWithZeros("2405081", 18);
  const std::string grdFail = "<F10> " + typedWithZeros("2405082", 18);
  struct Case {
    std::string keys;
    const char* message;
  };
  const Case cases[] = {
      {typedWithZeros("1", 23) + "s", ""},  // 1e23 degrees are about 1.745e21 radians
      {degPass + "s", ""},          {degFail + "s", "OV Error"},
      {degPass + "# c", ""},        {degFail + "# c", "OV Error"},
      {degPass + "t", ""},          {degFail + "t", "DIV/0 Error"},
      {"<F10> " + degFail + "s", ""},
      {grdPass + "s", ""},          {grdFail + "s", "OV Error"},
      {grdPass + "# c", ""},        {grdFail + "# c", "OV Error"},
      {grdPass + "t", ""},          {grdFail + "t", "DIV/0 Error"},
  };
  for (const Case& c : cases) {
    CalcHarness h;
    EXPECT_EQ(messageShownBy(h, c.keys), c.message) << c.keys;
  }
  // After the message the argument is shown again, unconverted.
  CalcHarness h;
  h.press(degFail + "s <Space>");
  EXPECT_EQ(h.display(), "2164574000000000000000000");
}

TEST(TrigKeys, RefusedArgumentKeepsTheChain) {
  CalcHarness h;
  h.press("<F8> 2 * " + typedWithZeros("1", 23) + "s <Space> =");
  EXPECT_EQ(h.state().x, 2e23_r);
}

// Degrees and grads are reduced exactly modulo a whole turn before the conversion to
// radians: whole quarter turns give exact results, a large angle the result of its place
// on the circle. Before, the rounded pi of the conversion made 90 t a huge number, 180 s
// "-0" and 3630 s 0.499999999999999998.
TEST(TrigKeys, WholeTurnsReduceExactly) {
  const DisplayCase exact[] = {
      {"9 0 t", "DIV/0 Error"},         {"2 7 0 t", "DIV/0 Error"},
      {"4 5 0 t", "DIV/0 Error"},       {"9 0 # t", "DIV/0 Error"},
      {"<F10> 1 0 0 t", "DIV/0 Error"}, {"<F10> 3 0 0 # t", "DIV/0 Error"},
      {"1 8 0 s", "0"},                 {"9 0 c", "0"},
      {"2 7 0 c", "0"},                 {"3 6 0 s", "0"},
      {"1 8 0 t", "0"},                 {"1 8 0 # t", "0"},
      {"3 6 0 t", "0"},                 {"2 7 0 s", "-1"},
      {"4 5 0 s", "1"},                 {"4 5 0 # s", "-1"},
      {"7 2 0 c", "1"},                 {"5 4 0 # c", "-1"},
      {"3 6 0 9 0 c", "0"},             {"3 6 0 9 0 s", "1"},
      {"3 6 3 0 s", "0.5"},             {"3 6 3 0 # s", "-0.5"},
      {"<F10> 2 0 0 s", "0"},           {"<F10> 1 0 0 c", "0"},
      {"<F10> 3 0 0 s", "-1"},          {"<F10> 4 0 0 c", "1"},
      {"<F10> 5 0 0 s", "1"},           {"<F10> 2 0 0 # c", "-1"},
  };
  for (const DisplayCase& c : exact) {
    CalcHarness h;
    h.press(c.keys);
    const std::string shown = h.display();
    EXPECT_EQ(shown.compare(0, std::strlen(c.display), c.display), 0) << c.keys << ": " << shown;
  }
  EXPECT_EQ(displayAfter(typedWithZeros("36", 12) + "3 0 s"), "0.5");  // 360000000000030 degrees
  // An angle of more than a turn gives the result of the same angle less than a turn.
  const std::pair<std::string, std::string> sameAs[] = {
      {"3 9 0 c", "3 0 c"},
      {"7 5 0 t", "3 0 t"},
      {"3 7 0 # s", "1 0 # s"},
      {"1 0 0 0 0 0 0 0 0 0 4 5 t", "3 2 5 t"},  // 10^10 is 280 modulo 360
      {"<F10> 4 3 0 s", "<F10> 3 0 s"},
      {"<F10> 8 5 0 # c", "<F10> 5 0 # c"},
  };
  for (const auto& [large, small] : sameAs) {
    EXPECT_EQ(displayAfter(large), displayAfter(small)) << large;
  }
  // Below a turn nothing changes: the conversion of the angle as given, as before.
  for (const Real a : {1.0_r, 30.0_r, 45.0_r, 89.9_r, 135.0_r, 359.0_r, -200.0_r}) {
    EXPECT_EQ(sinAngle(AngleUnit::deg, a).value, sin(toRadians(AngleUnit::deg, a))) << static_cast<double>(a);
    EXPECT_EQ(cosAngle(AngleUnit::grd, a).value, cos(toRadians(AngleUnit::grd, a))) << static_cast<double>(a);
  }
  // Radians are not reduced.
  EXPECT_EQ(sinAngle(AngleUnit::rad, 1e10_r).value, sin(Real(1e10_r)));
}
