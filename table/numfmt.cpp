// Numeric texts of the en-US culture. A value is taken apart into sign, a
// digit string without trailing zeros and a scale, value = 0.d1d2d3... x 10^scale,
// then rounded on the digit string and written out in the wanted pattern.
#include "table/numfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

struct DecimalDigits {
  bool negative = false;
  std::string digits;  // no leading or trailing zeros; empty for zero
  int scale = 0;
};

void RoundDigits(DecimalDigits& d, int pos);

// Digits and scale of to_chars' scientific text "d.ddddde+XX".
void ReadScientific(std::string_view s, DecimalDigits& d) {
  size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits.push_back(s[i]);
  int exp10 = 0;
  std::string_view es = s.substr(e + 1);
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exp10);
  d.scale = exp10 + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// `precision` significant digits of v (finite), rounded to nearest. A binary
// value lying exactly halfway goes away from zero, as the runtime's own
// conversion does (to_chars would pick the even neighbour).
DecimalDigits ToDigits(double v, int precision) {
  DecimalDigits d;
  d.negative = std::signbit(v);
  if (v == 0) return d;
  const double a = std::fabs(v);
  char buf[64];
  if (precision >= 15 && a < 1e15 && a == std::floor(a)) {
    // A whole number of at most 15 digits (chips, boots, counts): every digit
    // is exact, so it is read off the integer, not two scientific texts.
    char* end = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(a)).ptr;
    d.scale = static_cast<int>(end - buf);
    while (end > buf && end[-1] == '0') --end;
    d.digits.assign(buf, end);
    return d;
  }
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision);
  std::string_view more(buf, res.ptr - buf);  // one digit past the wanted ones
  if (more[more.find('e') - 1] == '5') {
    // A double's exact decimal form has at most 767 significant digits.
    std::string exact(1100, '\0');
    auto r = std::to_chars(exact.data(), exact.data() + exact.size(), a, std::chars_format::scientific, 800);
    DecimalDigits x;
    ReadScientific(std::string_view(exact.data(), r.ptr - exact.data()), x);
    if (static_cast<int>(x.digits.size()) == precision + 1) {  // ends in that 5: exactly halfway
      x.negative = d.negative;
      RoundDigits(x, precision);
      return x;
    }
  }
  res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision - 1);
  ReadScientific(std::string_view(buf, res.ptr - buf), d);
  return d;
}

// Keeps `pos` digits, half away from zero on the next digit; drops trailing
// zeros; a zero result loses its sign and scale.
void RoundDigits(DecimalDigits& d, int pos) {
  std::string& dig = d.digits;
  int len = static_cast<int>(dig.size());
  int i = 0;
  if (pos >= 0 && pos < len && dig[pos] >= '5') {
    i = pos;
    while (i > 0 && dig[i - 1] == '9') --i;
    if (i > 0) {
      ++dig[i - 1];
    } else {
      ++d.scale;
      dig[0] = '1';
      i = 1;
    }
  } else {
    i = std::clamp(pos, 0, len);
    while (i > 0 && dig[i - 1] == '0') --i;
  }
  dig.resize(i);
  if (i == 0) {
    d.scale = 0;
    d.negative = false;
  }
}

char DigitAt(const DecimalDigits& d, int k) {
  return (k >= 0 && k < static_cast<int>(d.digits.size())) ? d.digits[k] : '0';
}

std::string NonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// Integer part of d, optionally grouped by thousands.
void AppendIntegerPart(std::string& out, const DecimalDigits& d, bool grouped) {
  if (d.scale <= 0) {
    out.push_back('0');
    return;
  }
  for (int k = 0; k < d.scale; ++k) {
    if (grouped && k > 0 && (d.scale - k) % 3 == 0) out.push_back(',');
    out.push_back(DigitAt(d, k));
  }
}

std::string FormatGeneral(double v, int precision) {
  if (!std::isfinite(v)) return NonFinite(v);
  DecimalDigits d = ToDigits(v, precision);
  RoundDigits(d, precision);
  std::string out;
  if (d.negative) out.push_back('-');
  int digPos = d.scale;
  bool scientific = false;
  if (digPos > precision || digPos < -3) {
    digPos = 1;
    scientific = true;
  }
  const int len = static_cast<int>(d.digits.size());
  int k = 0;
  if (digPos > 0) {
    for (; k < digPos; ++k) out.push_back(DigitAt(d, k));
  } else {
    out.push_back('0');
  }
  if (k < len || digPos < 0) {
    out.push_back('.');
    for (; digPos < 0; ++digPos) out.push_back('0');
    for (; k < len; ++k) out.push_back(d.digits[k]);
  }
  if (scientific) {
    int e = d.digits.empty() ? 0 : d.scale - 1;
    out.push_back('E');
    out.push_back(e < 0 ? '-' : '+');
    std::string ed = std::to_string(std::abs(e));
    if (ed.size() < 2) ed.insert(0, 1, '0');
    out += ed;
  }
  return out;
}

}  // namespace

std::string FormatN0(double v) {
  if (!std::isfinite(v)) return NonFinite(v);
  DecimalDigits d = ToDigits(v, 15);
  RoundDigits(d, d.scale);
  std::string out;
  if (d.negative) out.push_back('-');
  AppendIntegerPart(out, d, true);
  return out;
}

std::string FormatCustom0Hash(double v) {
  if (!std::isfinite(v)) return NonFinite(v);
  DecimalDigits d = ToDigits(v, 15);
  RoundDigits(d, d.scale + 2);
  std::string out;
  if (d.negative) out.push_back('-');
  AppendIntegerPart(out, d, false);
  std::string frac{DigitAt(d, d.scale), DigitAt(d, d.scale + 1)};
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) {
    out.push_back('.');
    out += frac;
  }
  return out;
}

std::string FormatGeneralFloat(float v) {
  return FormatGeneral(static_cast<double>(v), 7);
}

std::string FormatGeneralDouble(double v) {
  return FormatGeneral(v, 15);
}

std::string FormatPlainWhole(double v) {
  return FormatGeneral(v, 15);
}
