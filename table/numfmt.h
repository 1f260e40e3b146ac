// Number texts exactly as the game has always shown them: the .NET numeric
// formats in the en-US culture, whatever the machine's locale.
//
// Every format first writes the value as a decimal digit string of fixed
// significant digits (15 for a double, 7 for a float; nearest to the binary
// value, an exact half away from zero), then rounds that string half away
// from zero at the position the format needs. A result that rounds to zero never carries a
// minus sign.
#pragma once
#include <string>

// "N0" / "{0:N0}": whole number, thousands grouped with ',' ("1,234,568").
std::string FormatN0(double v);
// "0.##": at most two decimals, trailing zeros and a bare point dropped ("1.5", "2").
std::string FormatCustom0Hash(double v);
// A float's ToString(): 7 significant digits, exponent form ("1E+07", "1.5E-05")
// when the decimal exponent is 7 or more or below -4.
std::string FormatGeneralFloat(float v);
// A double's ToString(): 15 significant digits, exponent form when the decimal
// exponent is 15 or more or below -4.
std::string FormatGeneralDouble(double v);
// The plain text of a chip amount (" coins added" toasts): 2000 gives "2000".
std::string FormatPlainWhole(double v);
